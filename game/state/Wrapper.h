#pragma once

// The share and review calls into the host application. What each one does is the host's
// business; the game relies on no effect and gets no result.
class Wrapper {
  public:
    Wrapper() = delete;

    static void line();
    static void facebook();
    static void twitter();
    static void twitterZuro();
    static void review();
};
