// Alert messages: a sound for the kind of message, then a modal box of our
// own with the message and one OK button.
#pragma once

#include <string>

// Numbered as the platform's message-dialog kinds.
enum class TAlertKind { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Custom = 4 };

// Plays the sound of kinds 0 to 3; any other value plays nothing.
void AlertBeep(TAlertKind kind);

// Beeps, shows the box and returns once it is closed. The box is centred on
// the screen and disables the program's other windows while it is open; "&"
// in the message marks an access letter. Ctrl+C copies its text.
void ShowAlert(const std::string& message, TAlertKind kind, int helpContext);
