#pragma once

// Small modal dialog that points to the maker's tutorials with a QR code and a line of text.

#include "widgets/dialogex.h"

class QLabel;

class CAppFAQ : public DialogEx
{
    Q_OBJECT

public:
    explicit CAppFAQ(QWidget *parent = nullptr);
    ~CAppFAQ() override;

    // The tutorials address the QR code stands for; a fixed text of this build.
    static QString tutorialsAddress();
    QLabel *qrCodeLabel() const;
    QLabel *textLabel() const;

private:
    struct Form;
    Form *m_pForm;
};
