#pragma once

// Shows how strong a new password is while it is typed: three bars, "Weak", "Medium" and "Strong", of
// which none, one, two or all three light up by the number of character classes in the text. The
// password form feeds it the field's text; it reports nothing back.

#include <QWidget>

class QLabel;
class QPushButton;

class CCheckPswdStrengthWdt : public QWidget
{
    Q_OBJECT
public:
    explicit CCheckPswdStrengthWdt(QWidget *parent = nullptr);

    void setLevelText();
    // Number of character classes the strength rule finds in the text (0 to 3).
    static int classCount(const QString &text);

public slots:
    void slotChangeStrength(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *m_pWeakBtn = nullptr;
    QPushButton *m_pMiddleBtn = nullptr;
    QPushButton *m_pStrongBtn = nullptr;
    QLabel *m_pWeakLabel = nullptr;
    QLabel *m_pMiddleLabel = nullptr;
    QLabel *m_pStrongLabel = nullptr;
};
