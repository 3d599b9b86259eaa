// SPDX-License-Identifier: MIT
// TEdit: a one-line text field.
//
// What it adds to QLineEdit:
// - Text()/SetText() in UTF-8, the encoding the calculation core works in.
// - On a form, the form hears its keys before it does and does what its keyboard table says
//   (TForm); whether the focus coming in selects the whole text is the table's
//   (ui::selectsAllOnFocus: when the keyboard brings it, so typing replaces the text; QLineEdit
//   does that only when nothing is selected yet).
// - No length limit: QLineEdit's default of 32767 characters would cut a long paste silently.
// - One line only: of a text with line breaks that comes in (pasted, dropped, from an input
//   method, set) only the first line is kept. QLineEdit would keep the breaks and show them as
//   nothing, so "5" copied from a terminal ("5\n") would look right and fail to compute.
// - While a modal window is open, input sent to it by any route is refused (modality.h).
// A read-only TEdit still takes the focus, so its text can be selected and copied.
#pragma once

#include <QLineEdit>

#include <string>

class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);

    std::string Text() const;
    void SetText(const std::string& text);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};
