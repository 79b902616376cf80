/*
 * Opens the plug-in's page in a test host and turns the steps of a test into user actions on it.
 * Control actions are packed into a UserAction and performed on the host, while set() commits
 * straight to the settings; the readers then look at the settings, the pattern list and the
 * buttons. A dialog runs inside the click that opens it, so its steps have to be queued with
 * duringModal() before that click.
 */
#pragma once

#include "platform/text/TextConversion.h"
#include "platform/devlink/UserAction.h"
#include "platform/xul/ComboBox.h"
#include "platform/xul/Controls.h"
#include "PluginHost.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// The document-properties page of a UI host with the companions and the
// plug-in loaded, driven as a person would. Steps queued with duringModal()
// are what the person does inside the next modal dialogs, one per pump; when
// they run out an open dialog is closed by its close box.
class PageSession : public PluginHost {
public:
    // The order matters. The names and plug-ins have to be in place when notifyLoaded() lets the
    // plug-in decide whether it stays enabled, and the page comes last so that the plug-in can
    // take part in building it.
    explicit PageSession(const char* uiMode = "DocProp", Tess::Settings configuration = Tess::Settings())
        : PluginHost(uiMode)
    {
        Tess::Vector<Tess::String> names;
        for (const char* name : {"effect", "lip", "latentimagemarkpack"})
            names.emplace_back(name);
        host->setPluginNames(names);
        load({"effect", "lip", "latentimagemarkpack"}, configuration);
        host->notifyLoaded();
        // The pump captures this, so the session has to stay at the address where it was built.
        // Returning false tells the host that no step is left.
        host->setModalPump([this] {
            if (modalSteps_.empty())
                return false;
            // Copied and removed before it runs, so a step that opens a further dialog or queues
            // more steps finds the queue already moved on and is not run twice.
            const auto step = modalSteps_.front();
            modalSteps_.pop_front();
            step();
            return true;
        });
        gui = host->showDocumentProperties("chrome://latentimagemarkpack/content/lippage.xul");
    }

    void duringModal(std::function<void()> step) { modalSteps_.push_back(std::move(step)); }

    void act(Tess::UserAction::Kind kind, const char* id = "")
    {
        Tess::UserAction action;
        action.kind = kind;
        action.id = id;
        Tess::performUserAction(*host, action);
    }
    void click(const char* id) { act(Tess::UserAction::Kind::Click, id); }
    void accept() { act(Tess::UserAction::Kind::Accept); }
    void cancel() { act(Tess::UserAction::Kind::Cancel); }
    void selectValue(const char* id, const std::u16string& value)
    {
        Tess::UserAction action;
        action.kind = Tess::UserAction::Kind::Select;
        action.id = id;
        action.value = Tess::WString(value);
        Tess::performUserAction(*host, action);
    }
    void selectIndex(const char* id, int index)
    {
        Tess::UserAction action;
        action.kind = Tess::UserAction::Kind::Select;
        action.id = id;
        action.index = index;
        Tess::performUserAction(*host, action);
    }
    void type(const char* id, const std::u16string& text)
    {
        Tess::UserAction action;
        action.kind = Tess::UserAction::Kind::Type;
        action.id = id;
        action.text = Tess::WString(text);
        Tess::performUserAction(*host, action);
    }
    // Goes past the controls, as a change from elsewhere in the program would, so tests can see
    // how the plug-in follows a setting it did not change itself.
    void set(const char* key, const char* value)
    {
        host->commit(Tess::State::Transition(key, Tess::Value(value)), 0, true);
    }

    // An element of the window that has the focus.
    template <class T = Tess::XUL::Visible>
    T& element(const char* id) const
    {
        // A missing id and an element of another type both give null here and so the same error.
        // The returned reference does not keep the element alive; it is good only as long as the
        // window holds it.
        auto* found = dynamic_cast<T*>(host->focusWindow()->findElement(id).get());
        if (found == nullptr)
            throw std::runtime_error(std::string("no element ") + id);
        return *found;
    }
    // Looks in the main window, not the focused one, so it also works while a dialog is open.
    Tess::XUL::ListData& patterns() const
    {
        return *dynamic_cast<Tess::XUL::ComboBox&>(*host->mainWindow()->findElement("LipPatternList")).listData();
    }
    std::vector<std::string> values() const
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < patterns().count(); ++i)
            out.push_back(std::string(Tess::toNarrow(patterns().entryAt(i)->value())));
        return out;
    }
    std::string selectedValue() const
    {
        // With nothing selected the result is "(none)", which keeps that case apart from a
        // selected entry whose value is empty.
        const auto entry = patterns().selectedEntry();
        return entry ? std::string(Tess::toNarrow(entry->value())) : std::string("(none)");
    }
    std::string setting(const char* key) const { return std::string(host->settings()->lookup(key).toNarrow()); }
    // "Add Edit Remove Overlay" as + (enabled) or - (disabled), the overlay's check as *.
    std::string buttons() const
    {
        // "-+-+" means that Edit and Overlay are enabled while Add and Remove are not; a checked
        // overlay makes it "-+-+*".
        std::string out;
        for (const char* id : {"LipAddPattern", "LipEditPattern", "LipRemovePattern", "LipOverlayPattern"}) {
            const auto element = host->mainWindow()->findElement(id);
            out += element->isEnabled() ? '+' : '-';
        }
        const auto overlay = host->mainWindow()->findElement("LipOverlayPattern");
        if (dynamic_cast<Tess::XUL::CheckBox&>(*overlay).isChecked())
            out += '*';
        return out;
    }

    Tess::SmartPtr<Tess::XUL::GUI> gui;

private:
    std::deque<std::function<void()>> modalSteps_;
};

inline Tess::SmartPtr<Tess::XUL::ListEntry> Entry(const char16_t* label, const char16_t* value)
{
    Tess::SmartPtr<Tess::XUL::ListEntry> entry(new Tess::XUL::ListEntry());
    entry->setLabel(label);
    entry->setValue(value);
    return entry;
}
