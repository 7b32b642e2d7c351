#pragma once

#include "basewindow.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The sheet that edits a document's print footer text. Its buttons hide it
// without closing it, so the caller reads result() and the field after the
// modal showing returns; "Save" is the only answer that keeps the text.
// "Cancel" is the default button and Escape answers nothing.
class FooterTextWindow : public BaseWindow
{
    Q_OBJECT

public:
    // The sheet with the text in its field, in front of the parent window.
    // The field holds what is typed, pasted or dropped up to a line edit's
    // standard limit of 32,767 characters and drops the rest, as the
    // program's other line edits do. A longer text stands in it whole and
    // comes back unchanged unless edited; the field then holds up to that
    // text's length and the standard limit more.
    explicit FooterTextWindow(const QString &footerText, QWidget *parent = nullptr);

    // The controls, found by their names: a missing one raises
    // NilObjectException, one of another kind IllegalCastException.
    QLineEdit *FooterTextField() const;
    QPushButton *SaveButton() const;
    QPushButton *CancelButton() const;
    QLabel *FooterTextLabel() const;
    QLabel *ExplanationLabel() const;

    void SaveButton_Action();
    void CancelButton_Action();

    // True once the sheet was closed with "Save".
    bool result() const { return m_result; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    // The sheet's handler of the Open event: the field follows the label.
    void adjustFieldToLabel();
    // The field's limit for a text of footerLength characters, given a line
    // edit's standard limit.
    static int fieldLimit(qsizetype footerLength, int standardLimit);
    template <typename Control>
    Control *control(const char *name) const;

    bool m_result = false;
};
