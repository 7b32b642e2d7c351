#pragma once

#include "designrecord.h"

#include <QString>

#include <functional>
#include <vector>

class QObject;
class QWidget;

// The document window's form: the design values of its 29 controls, in
// creation order, as readable tables; the kinds they are made of; and how a
// stored design record is applied to a control.
namespace FormDesign {

enum class Kind {
    Label,
    TabPanel,
    LinkGrid,
    LinkGridScrollbar,
    TextArea,
    IconBevelButton,
    UnifiedListbox,
    WindowSplitter,
    ZIVGridListbox,
    Listbox,
    EnhancedCheckbox,
    PopupMenu,
    Timer,
};

// One control of the form.
struct Control
{
    const char *name;
    Kind kind;
    // The named picture of an icon button, set before the design values.
    const char *picture;
    DesignRecord design;
};

// What applying a record needs of the window being built.
struct Builder
{
    // The widget the window's own controls stand on; positions are its
    // coordinates.
    QWidget *content;
    // The window, parent of the non-visual controls.
    QObject *window;
    std::function<void(const QString &name, QObject *control)> add;
    std::function<QObject *(const QString &name)> lookup;
};

// The 29 controls in creation order.
const std::vector<Control> &controls();
// The design record of the window itself.
const DesignRecord &windowDesign();

// The property types a kind declares.
const DesignRecord::PropertyTypes &propertyTypes(Kind kind);
// The kind's name as the form's tables write it ("Label", "LinkGrid", ...).
QString kindName(Kind kind);

// The record as stored with the program: the control's design encoded, then
// read back with the kind's property types.
QByteArray storedBytes(const Control &control);
DesignRecord storedRecord(const Control &control);

// A new control of the kind, not yet placed anywhere.
QObject *createControl(Kind kind, const Builder &builder);
// What the form makes its controls with: createControl unless a test has
// installed a factory of its own (to make a construction fail at a chosen
// control, for instance).
using ControlFactory = std::function<QObject *(Kind kind, const Builder &builder)>;
QObject *makeControl(Kind kind, const Builder &builder);
// Installs the factory (an empty one goes back to createControl) and answers
// the one it replaces.
ControlFactory setControlFactory(ControlFactory factory);
// Applies every value of the record to the control: its parent and page,
// place and edge locks, texts, fonts, lists and the kind's own properties.
// Raises NilObjectException when the parent it names does not exist and
// TypeMismatchException for a value of the wrong type.
void apply(QObject *control, Kind kind, const DesignRecord &record, const Builder &builder);

} // namespace FormDesign
