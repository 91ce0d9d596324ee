#pragma once
// Modal message boxes with an OK button. With no display (or when the
// environment variable KEL_MESSAGES_TO_STDERR is set, as in the tests) the
// box is written to standard error instead, as "[caption] text".
#include "engine/platform/PlatformTypes.h"

#include <functional>
#include <string>

namespace KEL::Platform {

enum class MessageKind { Information, Warning, Error };

// Shows the box owned by the given window (may be null) and returns when
// it is closed. Caption and text are UTF-8.
void ShowMessageBox(NativeWindowHandle owner, const std::string& caption,
                    const std::string& text, MessageKind kind = MessageKind::Information);

// Tests capture boxes: while a capture is set, boxes go to it and nothing
// is shown or printed. An empty function removes the capture.
using MessageCapture = std::function<void(const std::string& caption, const std::string& text)>;
void SetMessageCapture(MessageCapture capture);

} // namespace KEL::Platform
