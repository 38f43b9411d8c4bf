#pragma once

// The 80 x 30 "Browse" button at the right end of a path field; the owner connects clicked() to its
// file dialog.

#include <QPushButton>

class QHBoxLayout;
class QLineEdit;

class CImportBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit CImportBtn(QLineEdit *host);

private:
    QHBoxLayout *m_pLayout;
};
