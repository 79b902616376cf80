#pragma once

#include "platform/core/Exception.h"
#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"
#include "platform/settings/Value.h"

#include <optional>
#include <utility>

namespace Tess {

class UIHost;

// One thing a person does to the window that has the focus, or a change that
// reaches the UI from outside (settings committed by another part of the
// driver, the device's answers).
struct UserAction {
    enum class Kind { Select, Click, Type, Check, Accept, Cancel, Help, Close, Set, Device };
    Kind kind = Kind::Click;
    String id;                                // the control (Select, Click, Type, Check)
    std::optional<int> index;                 // Select by index
    std::optional<WString> value;             // Select by value
    WString text;                             // Type
    bool on = false;                          // Check
    Vector<std::pair<String, Value>> values;  // Set: job settings; Device: OID answers
};

// An action a person could not carry out: no window open, no control of that
// id, a control of another kind, a disabled control, no such list entry.
class DEVLINK_API ActionError : public Exception {
public:
    using Exception::Exception;
    ~ActionError() override;
};

// Carries out one action on the host's focus window, as a person would: a
// selection is reported by the list, a click fires the button, typing goes
// through the text box's change signals, Check clicks the box when its mark
// differs, Accept, Cancel and Help are the window's frame buttons, Close its
// close box. Set commits the values as one transition; Device sets answers.
// Raises ActionError (nothing done) for what a person could not do; what the
// handlers raise passes through.
DEVLINK_API void performUserAction(UIHost& host, const UserAction& action);

// Checks an action as performUserAction would without carrying it out: raises
// the same ActionError for what a person could not do, and otherwise returns
// the index a selection would select (-1 for other actions). A front-end with
// real widgets checks first, then does the action through its widgets.
DEVLINK_API int checkUserAction(UIHost& host, const UserAction& action);

} // namespace Tess
