/*
 * Turns a script of JSON lines into user actions on the UI host and answers with one JSON object
 * per line. Each line is parsed into an action, handed to the performer, and followed by a
 * snapshot built from the host's focus window, main page, settings, help and device. The session
 * also serves as the host's modal pump, so a step can run inside the performer call of an earlier
 * step. A counter of owed reports, shared by these nested steps, decides when a snapshot is
 * printed. Bad input travels as an exception up to the step that read it.
 */
#include "tools/limhost/UiSession.h"

#include "platform/core/Exception.h"
#include "platform/io/FileRead.h"
#include "platform/text/TextConversion.h"
#include "platform/devlink/UserAction.h"
#include "platform/xul/ComboBox.h"
#include "platform/xul/Controls.h"

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using nlohmann::json;

std::string text(const Tess::String& s)
{
    return std::string(s.data(), s.size());
}

std::string text(const Tess::WString& s)
{
    return text(Tess::toNarrow(s));
}

// Rejects anything but a JSON string, so a number or null raises ActionError with `what` naming
// the offending part of the line.
Tess::String narrow(const json& value, const char* what)
{
    if (!value.is_string())
        throw Tess::ActionError(std::string(what) + " must be a text");
    return Tess::String(value.get_ref<const std::string&>());
}

// A setting's value: a text, or an integer for a JSON whole number.
Tess::Value settingValue(const json& value)
{
    if (value.is_number_integer()) {
        const auto number = value.get<long long>();
        // Checked on the 64-bit value before the narrowing cast: 2147483647 passes, while
        // 2147483648 is refused instead of turning negative.
        if (number < INT32_MIN || number > INT32_MAX)
            throw Tess::ActionError("an integer setting must fit in 32 bits");
        return Tess::Value(static_cast<std::int32_t>(number));
    }
    // A fraction, a boolean, null, an array or an object also ends up here and is refused by
    // narrow().
    return Tess::Value(std::string_view(narrow(value, "a setting's value")));
}

// The first known key decides the action, in the order tested here: a line holding both "select"
// and "click" is a select. Other keys are ignored. Each key is tested with has() before it is
// read, because operator[] on a const JSON object requires the key to exist.
Tess::UserAction parseAction(const std::string& line)
{
    // With exceptions switched off, malformed text comes back as a discarded value, so it gets the
    // same error as valid JSON that is not an object, such as [1].
    const json object = json::parse(line, nullptr, false);
    if (object.is_discarded() || !object.is_object())
        throw Tess::ActionError("not a JSON object");
    Tess::UserAction action;
    const auto has = [&object](const char* key) { return object.contains(key); };
    // A button is pressed by true; false or any other value presses nothing.
    const auto pressed = [&object](const char* key, Tess::UserAction::Kind kind) {
        // The comparison is by JSON type as well as value, so 1 and "true" are refused too.
        if (object[key] != true)
            throw Tess::ActionError(std::string("\"") + key + "\" needs true");
        return kind;
    };
    if (has("select")) {
        action.kind = Tess::UserAction::Kind::Select;
        action.id = narrow(object["select"], "\"select\"");
        // "index" wins when "value" is given as well.
        if (has("index")) {
            if (!object["index"].is_number_integer())
                throw Tess::ActionError("\"index\" must be a whole number");
            const auto index = object["index"].get<long long>();
            // -1 is the one negative index let through; -2 is refused. The upper bound keeps the
            // cast to int exact.
            if (index < -1 || index > INT32_MAX)
                throw Tess::ActionError("\"index\" out of range");
            action.index = static_cast<int>(index);
        } else if (has("value")) {
            action.value = Tess::toWide(narrow(object["value"], "\"value\""));
        } else {
            throw Tess::ActionError("\"select\" needs \"index\" or \"value\"");
        }
    } else if (has("click")) {
        action.kind = Tess::UserAction::Kind::Click;
        action.id = narrow(object["click"], "\"click\"");
    } else if (has("type")) {
        action.kind = Tess::UserAction::Kind::Type;
        action.id = narrow(object["type"], "\"type\"");
        // A missing "text" counts as the empty text, whereas a "text" that is not a string is an
        // error.
        action.text = Tess::toWide(narrow(object.value("text", json("")), "\"text\""));
    } else if (has("check")) {
        action.kind = Tess::UserAction::Kind::Check;
        action.id = narrow(object["check"], "\"check\"");
        if (!has("on") || !object["on"].is_boolean())
            throw Tess::ActionError("\"check\" needs \"on\": true or false");
        action.on = object["on"].get<bool>();
    } else if (has("accept")) {
        action.kind = pressed("accept", Tess::UserAction::Kind::Accept);
    } else if (has("cancel")) {
        action.kind = pressed("cancel", Tess::UserAction::Kind::Cancel);
    } else if (has("help")) {
        action.kind = pressed("help", Tess::UserAction::Kind::Help);
    } else if (has("close")) {
        action.kind = pressed("close", Tess::UserAction::Kind::Close);
    } else if (has("set") || has("device")) {
        const bool set = has("set");
        action.kind = set ? Tess::UserAction::Kind::Set : Tess::UserAction::Kind::Device;
        const json& values = object[set ? "set" : "device"];
        if (!values.is_object())
            throw Tess::ActionError(set ? "\"set\" needs an object" : "\"device\" needs an object");
        // nlohmann::json keeps object keys sorted, so the values are queued by key and not as
        // written: {"b": 1, "a": 2} yields a, then b. A script that needs another order must use
        // separate lines.
        for (const auto& [key, value] : values.items())
            action.values.emplace_back(Tess::String(key), set ? settingValue(value)
                                                              : Tess::Value(std::string_view(narrow(value, "an answer"))));
    } else {
        throw Tess::ActionError("no action in the line");
    }
    return action;
}

json valueJson(const Tess::Value& value)
{
    return value.isInteger() ? json(value.toInteger()) : json(text(value.toNarrow()));
}

json controlJson(const Tess::XUL::Visible& element)
{
    // The label is only the starting "text"; the casts below replace it for element types whose
    // content matters more. "selected" stays null except for a combo box with a selection.
    json state = {{"enabled", element.isEnabled()}, {"checked", false}, {"text", text(element.label())},
                  {"selected", nullptr}};
    if (const auto* box = dynamic_cast<const Tess::XUL::CheckBox*>(&element))
        state["checked"] = box->isChecked();
    if (const auto* textBox = dynamic_cast<const Tess::XUL::TextBox*>(&element))
        state["text"] = text(textBox->text());
    if (const auto* image = dynamic_cast<const Tess::XUL::Image*>(&element))
        state["text"] = text(image->source());
    if (const auto* list = dynamic_cast<const Tess::XUL::ComboBox*>(&element)) {
        // The index is written only when an entry is selected, so an empty selection reads as ""
        // and null.
        const auto selected = list->listData()->selectedEntry();
        state["text"] = selected ? text(selected->label()) : std::string();
        if (selected)
            state["selected"] = list->listData()->selectedIndex();
    }
    return state;
}

bool isControl(const Tess::XUL::Visible& element)
{
    switch (element.kind()) {
    case Tess::XUL::ElementKind::ComboBox:
    case Tess::XUL::ElementKind::Button:
    case Tess::XUL::ElementKind::CheckBox:
    case Tess::XUL::ElementKind::TextBox:
    case Tess::XUL::ElementKind::Image:
    case Tess::XUL::ElementKind::Label:
        // Ids become the keys of the "controls" object, so an element without one cannot be
        // reported.
        return !element.id().empty();
    default:
        return false;
    }
}

json stateJson(Tess::UIHost& host)
{
    json state;
    Tess::XUL::Window* window = host.focusWindow();
    state["window"] = window ? json(text(window->id())) : json(nullptr);
    json controls = json::object();
    if (window != nullptr) {
        for (const Tess::XUL::Visible* element : window->elements()) {
            if (isControl(*element))
                controls[text(element->id())] = controlJson(*element);
        }
    }
    state["controls"] = controls;

    // Starts as an array so that an absent page or list prints [] and not null. The list is taken
    // from the main window even while a dialog has the focus, so a script can watch it from inside
    // the dialog.
    json list = json::array();
    if (Tess::XUL::Window* page = host.mainWindow()) {
        if (auto* patterns = dynamic_cast<Tess::XUL::ComboBox*>(page->findElement("LipPatternList").get())) {
            for (std::size_t i = 0; i < patterns->listData()->count(); ++i) {
                const auto entry = patterns->listData()->entryAt(i);
                list.push_back({text(entry->label()), text(entry->value())});
            }
        }
    }
    state["list"] = list;

    json settings = json::object();
    for (const auto& [key, value] : host.settings()->map().entries())
        settings[text(key)] = valueJson(value);
    state["settings"] = settings;

    json help = json::array();
    for (const auto& [file, topic] : host.helpShown())
        help.push_back({text(file), text(topic)});
    state["help"] = help;
    state["device_queries"] = host.device()->queries();
    state["generic_edits"] = host.genericEdits();
    return state;
}

} // namespace

UiSession::UiSession(Tess::UIHost& host, std::istream& script, std::ostream& out, Performer perform)
    : host_(host), script_(script), out_(out), perform_(std::move(perform))
{
}

bool UiSession::step()
{
    // Settles the debt of a line whose handler is still running: when that line opened a dialog,
    // the pump calls step() from within perform_, and the state printed here shows the dialog
    // open.
    report();
    std::string line;
    do {
        if (!std::getline(script_, line))
            return false;
    } while (line.find_first_not_of(" \t\r") == std::string::npos);
    ++owed_;
    // Parsing sits inside the try as well, so a malformed line is answered like a failed action
    // and the script continues.
    try {
        perform_(host_, parseAction(line));
    } catch (const std::exception& error) {
        // The error object takes the place of the state, so the line no longer owes one.
        --owed_;
        print(json{{"error", error.what()}}.dump(-1, ' ', false, json::error_handler_t::replace));
        return true;
    }
    const Tess::XUL::Window* focus = host_.focusWindow();
    const bool closedItsDialog = focus != nullptr && !focus->isOpen();
    if (!closedItsDialog)
        report();
    return true;
}

void UiSession::report()
{
    // The replace handler turns invalid UTF-8 into U+FFFD, where the default would throw in the
    // middle of a report. Indent -1 keeps the object on one line.
    for (; owed_ > 0; --owed_)
        print(stateJson(host_).dump(-1, ' ', false, json::error_handler_t::replace));
}

void UiSession::print(const std::string& line)
{
    out_ << line << '\n';
    // Flushed per line so that a program driving the session through a pipe sees each answer
    // before it sends the next action.
    out_.flush();
    if (reported_)
        reported_();
}

void RunUiSession(Tess::UIHost& host, std::istream& script, std::ostream& out)
{
    UiSession session(host, script, out, Tess::performUserAction);
    // The pump refers to the local session, so it is taken off the host again below before the
    // session goes out of scope.
    host.setModalPump([&session] { return session.step(); });
    while (session.step()) {
    }
    session.report();
    host.setModalPump({});
}

namespace {

// A script is a few lines a person would type; larger files are refused.
constexpr std::size_t kLargestScriptBytes = std::size_t{16} << 20;

} // namespace

// The returned stream is either std::cin, with `file` left untouched, or `file` itself, which the
// caller must therefore keep alive while reading.
std::istream& OpenScript(const std::string& path, std::istringstream& file)
{
    if (path.empty() || path == "-")
        return std::cin;
    // Read through the platform's own file calls, which take any name (wide
    // ones on Windows).
    Tess::Platform::FileContents contents = Tess::Platform::readRegularFile(path.c_str(), kLargestScriptBytes);
    if (!contents.wasRead())
        throw Tess::ResourceError("cannot read the script " + path + ": " + contents.error);
    file.str(std::string(contents.bytes.data(), contents.bytes.size()));
    return file;
}
