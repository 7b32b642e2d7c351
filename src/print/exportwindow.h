#pragma once

#include "basewindow.h"

#include <QString>

class QLabel;
class QPushButton;
class QRadioButton;

// The sheet that asks what an export writes: the current display or all
// matrices. Its buttons hide it without closing it, so the caller reads
// result() and allMatrices() after the modal showing returns. "Export" is the
// default button and Escape answers nothing. Widening the sheet widens the
// question and keeps the buttons at the bottom right.
class ExportWindow : public BaseWindow
{
    Q_OBJECT

public:
    // The sheet for the format name ("CSV", "Tabbed Text"), named in its
    // question, with "Current Display" chosen, in front of the parent window.
    explicit ExportWindow(const QString &formatName, QWidget *parent = nullptr);

    // The controls, found by their names: a missing one raises
    // NilObjectException, one of another kind IllegalCastException.
    QRadioButton *CurrentDisplayButton() const;
    QRadioButton *AllMatricesButton() const;
    QLabel *ExplanationLabel() const;
    QPushButton *CancelButton() const;
    QPushButton *ExportButton() const;

    void CancelButton_Action();
    void ExportButton_Action();

    // Whether "All Matrices" is chosen.
    bool allMatrices() const;
    // True once the sheet was closed with "Export".
    bool result() const { return m_result; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    template <typename Control>
    Control *control(const char *name) const;

    bool m_result = false;
};
