#pragma once

// Answers every message box of the program while installed, and keeps the texts the user was shown,
// for tests that check what the user is told and what a question's answer does.

#include "widgets/msgdlg.h"

#include <QLabel>
#include <QStringList>

class CMsgBoxRecorder
{
public:
    // Starts afresh: no texts, every question answered with the first button.
    void install()
    {
        texts.clear();
        answer = 1;
        CMsgDlg::setExecHook([this](CMsgDlg *box) {
            texts << box->messageLabel()->text();
            return answer;
        });
    }
    void uninstall() { CMsgDlg::setExecHook(nullptr); }

    QStringList texts; // in the order shown
    int answer = 1;    // what exec() returns: 1 for the first button
};
