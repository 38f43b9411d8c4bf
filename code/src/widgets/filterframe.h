#pragma once

// The bar above the device list with which the user narrows it: a multi-select box of device types,
// a login-status box (built but hidden) and a keyword field with an embedded clear button. Keeps the
// choice as one stFilterCondition, emits sigFilter on every change and remembers the type choice in
// res/config.ini.

#include "widgets/filtercondition.h"

#include <QWidget>

class CEmbedBtn;
class CMultiComboBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStyledItemDelegate;

class CFilterFrame : public QWidget
{
    Q_OBJECT
public:
    explicit CFilterFrame(QWidget *parent = nullptr);
    ~CFilterFrame() override;

    // Reloads the type choice from res/config.ini, shows it in the type box and returns the condition.
    stFilterCondition getFilterCondition();

    CMultiComboBox *typeBox() const;
    QComboBox *statusBox() const;
    QLineEdit *searchEdit() const;
    CEmbedBtn *clearButton() const { return m_pClearBtn; }

signals:
    void sigFilter(const stFilterCondition &condition);

public slots:
    void slotSetSelectStatue();
    void on_oStatusCbo_currentIndexChanged(int index);
    void EditChanged();
    void ClearEdit();
    void onShowTip(const QString &text);

private:
    void saveTypeFlags();
    void applyKeyword(const QString &keyword);

    struct Form;
    Form *m_pForm;
    CEmbedBtn *m_pClearBtn;
    QStyledItemDelegate *m_pDelegate;
    stFilterCondition m_condition;
};
