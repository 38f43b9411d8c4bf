#pragma once

// One check row of the multi-select box's pop-up list: a check box and a caption. Only a click of
// the user emits clicked(bool, int, QString); setChecked is silent.

#include <QWidget>

class QCheckBox;
class QLabel;

class CustomCheck : public QWidget
{
    Q_OBJECT
public:
    CustomCheck(int id, const QString &text, QWidget *parent = nullptr);

    void setChecked(bool checked);
    bool isChecked() const;
    int getId() const { return m_nId; }
    QString text() const { return m_strText; }
    QCheckBox *checkBox() const { return m_pCheck; }
    QLabel *label() const { return m_pLabel; }

signals:
    void clicked(bool checked, int id, const QString &text);

public slots:
    void OnCheckBoxClicked(bool checked);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QCheckBox *m_pCheck;
    QLabel *m_pLabel;
    int m_nId;
    QString m_strText;
};
