#pragma once

// What the typewriter does once a command has run: the one answer every command gives (or, for a
// few hand-over commands, does not give).
enum ContinuationCode {
    // Resume typing; a line already read to its end then ends.
    ContinueTyping = 0,
    // Typing stops and the HUD's buttons stay off; another screenplay follows.
    StopTyping = 1,
    // The line ends and the typewriter is reset.
    EndScreenplay = 2,
};
