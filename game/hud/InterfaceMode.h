#pragma once

// The HUD's modes.
enum InterfaceMode {
    ChooseAction = 0,
    Conversation = 1,
    Event = 2,
    Testimony = 3,
    ChooseActionTalkOnly = 4,
    INTERFACE_MODE_COUNT
};

// The six action buttons of the ChooseAction modes; the index is the button's tag and selects
// its handler.
enum ActionButton {
    ACTION_MOVE = 0,
    ACTION_TALK = 1,
    ACTION_INVESTIGATION = 2,
    ACTION_STRAIGHT = 3,
    ACTION_PHONE_CALL = 4,
    ACTION_PEOPLE_SELECTION = 5,
    ACTION_BUTTON_COUNT
};
