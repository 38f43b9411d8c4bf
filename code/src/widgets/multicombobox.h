#pragma once

// A drop-down selector for several values at once. The box shows the chosen values as chips with
// close buttons, or the caption "All" when nothing is chosen; its arrow drops down a check list with
// one row per value. The filter bar uses it as its device-type selector (ids 0 to 5).

#include "widgets/filtercondition.h"

#include <QHash>
#include <QMap>
#include <QWidget>

class CCustomText;
class CMultiListWidget;
class CustomCheck;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;

class CMultiComboBox : public QWidget
{
    Q_OBJECT
public:
    explicit CMultiComboBox(QWidget *parent = nullptr);
    ~CMultiComboBox() override;

    void addItem(int id, const QString &text);
    // Chips and check marks follow the condition's six type flags; emits nothing.
    void setFilterCondition(const stFilterCondition &condition);
    void setSelectState(const stFilterCondition &condition) { setFilterCondition(condition); }
    QMap<int, CCustomText *> getChips() const { return m_mapChips; }
    QMap<int, CCustomText *> getSelectedItems() const { return getChips(); }

    CMultiListWidget *popup() const { return m_pPopup; }
    QLabel *caption() const { return m_pCaption; }
    QPushButton *arrowButton() const { return m_pArrowBtn; }
    CustomCheck *checkRow(int id) const { return m_hashChecks.value(id, nullptr); }
    // The ids of the chips in the order the row shows them: always the order of the entries.
    QList<int> chipOrder() const;

signals:
    void sigCheckClicked();
    void sigCancelClicked();

public slots:
    void OnBtnClicked();
    void OnCheckClicked(bool checked, int id, const QString &text);
    void OnTextClosed(int id, const QString &text);
    void OnClearText();
    void SetAllCheckState(bool checked);
    void SetSelCheckState(int id, bool checked);
    void SetTextState();
    void ShowText();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void removeChip(int id);
    CCustomText *insertChip(int id, const QString &text);
    void deleteAllChips();

    QFrame *m_pFrame;
    QHBoxLayout *m_pChipRow;
    QLabel *m_pCaption;
    QPushButton *m_pArrowBtn;
    QHash<int, CustomCheck *> m_hashChecks;
    QMap<int, CCustomText *> m_mapChips;
    CMultiListWidget *m_pPopup;
};
