#pragma once

#include <QObject>

class QMessageBox;

// Keeps the boxes and file choosers that Qt shows on its own from reading
// what they show as markup. Qt's questions name files ("%1 already exists." in
// the print dialog; "Are you sure you want to delete '%1'?", "%1\nFile not
// found." in the file chooser) and the file chooser's side list names folders
// in its tooltips, and Qt reads any such text that looks like markup as
// markup: laying it out reads whatever file, device or named pipe an <img> in
// it names. A name such as "<img src=&#47;dev&#47;zero>.brvd", which any
// download may carry, would have the program read the device until it dies,
// and one naming a named pipe would wait on it for good. The program writes
// no markup of its own into a box.
class PlainQtTexts : public QObject
{
public:
    // From now on every message box shows its texts as plain text, and the
    // lists of every file chooser show their tooltips as they are. Once is
    // enough: later calls change nothing.
    static void install();

    // Shows the box's texts as plain text. Each label is told, as Qt 6.4's
    // box keeps its format from the label of the explanation.
    static void showPlain(QMessageBox &box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
