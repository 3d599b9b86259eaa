// SPDX-License-Identifier: MIT
// TLabel: a static caption.
//
// What it adds to QLabel: it sizes itself to its text when it is first laid out, keeping its
// position, so a substitute font a little wider than the one the layout was made for never cuts
// the caption. Captions set later keep the size of the first one.
#pragma once

#include <QLabel>

class TLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};
