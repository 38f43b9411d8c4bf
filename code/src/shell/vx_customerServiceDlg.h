#pragma once

// Small modal dialog with the maker's service telephone line.

#include "widgets/dialogex.h"

class QLabel;

class CustomerServiceDlg : public DialogEx
{
    Q_OBJECT

public:
    explicit CustomerServiceDlg(QWidget *parent = nullptr);
    ~CustomerServiceDlg() override;

    // The service line shown; a fixed text of this build.
    static QString hotLineNumber();
    QLabel *hotLineLabel() const;

private:
    struct Form;
    Form *m_pForm;
};
