#pragma once

// The content cell of an OSD table row: a content-type list that also takes a free text, and, for a
// picture overlay, the picture's transparency (0 to 100). It remembers the last accepted text and
// transparency, so that leaving an edit without a change sends nothing; the row (CTableRowData)
// forwards its changes to the page.

#include <QString>
#include <QWidget>

class CCustomComboBox;
class CCustomLineEdit;
class QHBoxLayout;
class QLabel;

class CCustomOSDContent : public QWidget
{
    Q_OBJECT
public:
    explicit CCustomOSDContent(QWidget *parent = nullptr);

    CCustomComboBox *contentCombo() const { return m_pContentCmb; }
    CCustomLineEdit *textEdit() const { return m_pTextEdit; }
    CCustomLineEdit *transEdit() const { return m_pTransEdit; }
    QLabel *transLabel() const { return m_pTransLbl; }

    QString rememberedText() const { return m_strContent; }
    void setRememberedText(const QString &text) { m_strContent = text; }
    QString rememberedTrans() const { return m_strTrans; }
    void setRememberedTrans(const QString &text) { m_strTrans = text; }

signals:
    void pressed();
    void sigContentPressed();
    void sigCmbPressed();
    void sigCmbChanged(int index);
    void sigContentEdited();
    void sigPicTransEdited();
    void sigShowPicArea(bool show);

public slots:
    void onContentEdited();
    void onContentIDChanged(int index);
    void onPicTransEdted();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    CCustomComboBox *m_pContentCmb;
    CCustomLineEdit *m_pTextEdit;
    CCustomLineEdit *m_pTransEdit;
    QLabel *m_pTransLbl;
    QHBoxLayout *m_pLayout;
    QString m_strContent;
    QString m_strTrans;
};
