#pragma once

// A push button whose icon is an animation, with a normal and a hover file. Its owner starts the
// animation while an operation (refresh, search) runs and stops it afterwards; hovering only changes
// which file plays, and an idle button shows the first frame of the matching file.

#include <QPushButton>

class QMovie;

class CMovieBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit CMovieBtn(QWidget *parent = nullptr);

    void setMovieFile(const QString &normalFile, const QString &hoverFile);
    void startMovie();
    void stopMovie();
    bool isRunning() const { return m_bRunning; }
    QMovie *movie() const { return m_pMovie; }

public slots:
    void slotMovieFrameChange(int frame);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void switchTo(const QString &file);

    QMovie *m_pMovie;
    QString m_strHoverFile;
    QString m_strNormalFile;
    bool m_bRunning;
};
