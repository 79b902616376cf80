/*
 * Ties the pattern page's controls to the host's settings. The constructor looks up the controls,
 * shows the current settings and connects the handlers, skipping controls that were not found.
 * After that, toggles and selections are committed to the host as transitions, while a change of
 * LipOn comes back through settingChanged and updates the check box.
 */
#include "platform/devlink/PatternPageHandling.h"

#include "platform/text/TextConversion.h"
#include "platform/devlink/UIHost.h"

#include <string>

namespace Tess {
namespace {

constexpr char kLipOn[] = "LipOn";

} // namespace

PatternPageHandling::PatternPageHandling(UIHost& host, XUL::GUI& gui)
    : host_(host),
      onOff_(gui.findControl<XUL::CheckBox>("LipOnOff")),
      list_(gui.findControl<XUL::ComboBox>("LipPatternList")),
      add_(gui.findControl<XUL::Button>("LipAddPattern")),
      edit_(gui.findControl<XUL::Button>("LipEditPattern")),
      remove_(gui.findControl<XUL::Button>("LipRemovePattern"))
{
    if (onOff_) {
        // Set before toggled is connected, so showing the stored state cannot reach onLipOnToggled
        // and be committed again.
        onOff_->setChecked(host_.settings()->lookup(kLipOn) == Value("On"));
        onOff_->toggled().connect(this, &PatternPageHandling::onLipOnToggled);
        host_.settingChanged(kLipOn).connect(this, &PatternPageHandling::onLipOnChanged);
    }
    if (add_)
        add_->clicked().connect(this, &PatternPageHandling::onAddClicked);
    if (edit_)
        edit_->clicked().connect(this, &PatternPageHandling::onEditClicked);
    if (remove_)
        remove_->clicked().connect(this, &PatternPageHandling::onRemoveClicked);
    if (list_) {
        // Connected before the selectByValue below, so that onPatternSelected can also act on the
        // initial selection.
        list_->selectionChanged().connect(this, &PatternPageHandling::onPatternSelected);
        // Show the job's pattern; the selection is reported like any other.
        const WString current = host_.settings()->lookup("LipSelectedPattern").toWide();
        // A KeyError is absorbed, so a stored pattern that cannot be selected does not stop the
        // page from being built.
        try {
            list_->listData()->selectByValue(current);
        } catch (const XUL::KeyError&) {
        }
    }
}

PatternPageHandling::~PatternPageHandling() = default;

void PatternPageHandling::onLipOnToggled(XUL::EventArg<XUL::CheckBox> event)
{
    host_.commit(State::Transition(kLipOn, Value(event.control()->isChecked() ? "On" : "Off")), 0, true);
}

void PatternPageHandling::onLipOnChanged(const ModelSelectionChange& change)
{
    // Connected only when the check box was found, so onOff_ needs no null check here.
    onOff_->setChecked(change.value == Value("On"));
}

void PatternPageHandling::onPatternSelected(XUL::EventArg<XUL::ComboBox> event)
{
    const SmartPtr<XUL::ListEntry> entry = event.control()->listData()->entryAt(static_cast<std::size_t>(event.index()));
    // Without an entry there is nothing to commit, and the buttons are left as they are.
    if (!entry)
        return;
    // Value and label travel in one transition, so a single commit carries both.
    host_.commit(State::Transition("LipSelectedPattern", Value(std::u16string_view(entry->value())))
                     .set("LipSelectedPatternName", Value(std::u16string_view(entry->label()))),
                 0, true);
    enableEditing();
}

void PatternPageHandling::enableEditing()
{
    for (XUL::Button* button : {add_.get(), edit_.get(), remove_.get()}) {
        if (button != nullptr)
            button->enable();
    }
}

void PatternPageHandling::onAddClicked(XUL::EventArg<XUL::Button>)
{
    if (!list_)
        return;
    // The counter never goes down, so removing a pattern does not free its number: after two
    // additions the next is "New pattern 3" with value "UserPattern3", even if both were removed.
    ++added_;
    SmartPtr<XUL::ListEntry> entry(new XUL::ListEntry());
    entry->setLabel(toWide("New pattern " + std::to_string(added_)));
    entry->setValue(toWide("UserPattern" + std::to_string(added_)));
    const std::size_t count = list_->listData()->count();
    // The index is one short of the end: with 5 entries the new one is inserted at 4, and an empty
    // list takes it at 0.
    list_->listData()->insert(count == 0 ? 0 : count - 1, entry);
}

void PatternPageHandling::onEditClicked(XUL::EventArg<XUL::Button>)
{
    host_.recordGenericEdit();
}

void PatternPageHandling::onRemoveClicked(XUL::EventArg<XUL::Button>)
{
    if (!list_)
        return;
    const int selected = list_->listData()->selectedIndex();
    // A negative index must not reach the cast, which would turn it into a huge position.
    if (selected >= 0)
        list_->listData()->removeAt(static_cast<std::size_t>(selected));
}

} // namespace Tess
