/*
 * Turns an action record into calls on the focus window's controls, or on the host itself for
 * settings and device answers. Control actions pass through one lookup that checks window, id,
 * kind and enabled state in that order and raises ActionError at the first failure, before
 * anything is changed. The checking entry point uses the same lookups and the same index search as
 * the performing one, so both refuse a control action for the same reasons.
 */
#include "platform/devlink/UserAction.h"

#include "platform/text/TextConversion.h"
#include "platform/devlink/UIHost.h"
#include "platform/xul/ComboBox.h"
#include "platform/xul/Controls.h"

#include <string>

namespace Tess {
namespace {

XUL::Window& focus(UIHost& host)
{
    XUL::Window* window = host.focusWindow();
    if (window == nullptr)
        throw ActionError("no window is open");
    return *window;
}

// The enabled control of that id and kind in the focus window.
template <class T>
T& control(UIHost& host, const String& id, const char* kind)
{
    XUL::Window& window = focus(host);
    // This reference ends with the function, so the control returned is not kept alive for the
    // caller; one that needs it beyond a single call takes its own reference, as select does.
    const SmartPtr<XUL::Visible> element = window.findElement(id);
    if (!element)
        throw ActionError("no control \"" + std::string(id) + "\" in window \"" + std::string(window.id()) + "\"");
    // The cast accepts derived kinds as well, so a control passes when it is a T or anything built
    // on T.
    auto* typed = dynamic_cast<T*>(element.get());
    if (typed == nullptr)
        throw ActionError("control \"" + std::string(id) + "\" is not a " + kind);
    if (!typed->isEnabled())
        throw ActionError("control \"" + std::string(id) + "\" is disabled");
    return *typed;
}

// The index a selection selects in the list.
int selectionIndex(const XUL::ComboBox& list, const UserAction& action)
{
    try {
        // An index wins when both are given: with index 2 and a value set, the value is never
        // looked at. Either lookup may raise KeyError, which is reworded below by testing the
        // index again.
        if (action.index) {
            list.listData()->requireSelectable(*action.index);
            return *action.index;
        }
        if (action.value)
            return list.listData()->indexOfValue(*action.value);
    } catch (const XUL::KeyError&) {
        // Named by the control the action names, not by the list data behind it.
        throw ActionError(action.index ? "no entry at index " + std::to_string(*action.index) + " in the list \"" +
                                             std::string(action.id) + "\""
                                       : "no entry of value \"" + std::string(toNarrow(*action.value)) +
                                             "\" in the list \"" + std::string(action.id) + "\"");
    }
    // Reached only when the action carries neither an index nor a value.
    throw ActionError("a selection needs an index or a value");
}

void select(UIHost& host, const UserAction& action)
{
    XUL::ComboBox& list = control<XUL::ComboBox>(host, action.id, "list");
    // Selecting may run handlers that drop the window's own reference to the list; this one keeps
    // it alive until select returns.
    const SmartPtr<XUL::ComboBox> held(&list);
    // The index is worked out before the list's select runs, so an unknown entry raises with the
    // old selection intact.
    list.listData()->select(selectionIndex(list, action));
}

} // namespace

ActionError::~ActionError() = default;

void performUserAction(UIHost& host, const UserAction& action)
{
    switch (action.kind) {
    case UserAction::Kind::Select:
        select(host, action);
        return;
    case UserAction::Kind::Click:
        control<XUL::Button>(host, action.id, "button").click();
        return;
    case UserAction::Kind::Type:
        control<XUL::TextBox>(host, action.id, "text box").type(action.text);
        return;
    case UserAction::Kind::Check: {
        XUL::CheckBox& box = control<XUL::CheckBox>(host, action.id, "check box");
        // A box already in the wanted state is left alone, so no toggle handlers run for it; only
        // checked with on false, or unchecked with on true, toggles.
        if (box.isChecked() != action.on)
            box.toggle();
        return;
    }
    case UserAction::Kind::Accept:
        focus(host).accept();
        return;
    case UserAction::Kind::Cancel:
        focus(host).cancel();
        return;
    case UserAction::Kind::Help:
        // Raises ActionError for a window without help, so help() is reached only when there is
        // some to show.
        checkUserAction(host, action);
        focus(host).help();
        return;
    case UserAction::Kind::Close:
        focus(host).close();
        return;
    case UserAction::Kind::Set: {
        // All values are gathered first and committed once, so the host sees one change rather
        // than one per key. No window needs to be open.
        State::Transition transition;
        for (const auto& [key, value] : action.values)
            transition.set(key, value);
        host.commit(transition, 0, true);
        return;
    }
    case UserAction::Kind::Device:
        // Answers are set one by one in the order given; if one raises, the earlier ones stay set.
        for (const auto& [oid, answer] : action.values)
            host.device()->setAnswer(oid, answer.toWide());
        return;
    }
}

int checkUserAction(UIHost& host, const UserAction& action)
{
    switch (action.kind) {
    case UserAction::Kind::Select:
        return selectionIndex(control<XUL::ComboBox>(host, action.id, "list"), action);
    case UserAction::Kind::Click:
        // The control is not used: the lookup is called for the errors it raises. The same holds
        // for the cases below.
        control<XUL::Button>(host, action.id, "button");
        break;
    case UserAction::Kind::Type:
        control<XUL::TextBox>(host, action.id, "text box");
        break;
    case UserAction::Kind::Check:
        control<XUL::CheckBox>(host, action.id, "check box");
        break;
    case UserAction::Kind::Accept:
    case UserAction::Kind::Cancel:
    case UserAction::Kind::Close:
        focus(host);
        break;
    case UserAction::Kind::Help:
        if (!focus(host).hasHelp())
            throw ActionError("window \"" + std::string(focus(host).id()) + "\" has no help");
        break;
    // These two do not touch a window, so there is nothing to look up beforehand.
    case UserAction::Kind::Set:
    case UserAction::Kind::Device:
        break;
    }
    return -1;
}

} // namespace Tess
