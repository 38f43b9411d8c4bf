#pragma once

// The look of the upgrade center's pages and dialogs, set inline on each (the application sheet keeps
// the shared dialog buttons): text buttons in the two button roles, the blue accent buttons, the
// section bullets, labels and the flat tables.

#include <QString>

inline QString upgradePageStyleSheet()
{
    return QStringLiteral(
        "QPushButton#BasicBtn,QPushButton#CheckDwdBtn{background-color:#FFFFFF;color:#333333;"
        "border:1px solid #DBDFE3;border-radius:2px;padding:0 12px;text-align:center;font-size:14px;}"
        "QPushButton#BasicBtn:hover,QPushButton#CheckDwdBtn:hover{color:#438DE0;border-color:#438DE0;}"
        "QPushButton#BasicBtn:disabled,QPushButton#CheckDwdBtn:disabled{color:#B0B0B0;}"
        "QPushButton#CheckDwdBtn::menu-indicator{subcontrol-position:right center;right:8px;"
        "image:url(:/images/multicombo_arrow.png);width:10px;height:10px;}"
        "QPushButton#CheckDwdBtn{padding-right:26px;}"
        "QMenu{background-color:#FFFFFF;border:1px solid #DBDFE3;padding:4px 0;}"
        "QMenu::item{padding:6px 16px;color:#333333;}"
        "QMenu::item:selected{background-color:#DFEEFF;color:#438DE0;}"
        "QLabel#labDevNum{color:#666666;font-size:13px;}"
        "QTableView{border:none;background-color:#FFFFFF;}");
}

inline QString upgradeDialogStyleSheet()
{
    return QStringLiteral(
        "QLabel{color:#333333;}"
        "QRadioButton,QCheckBox{color:#333333;spacing:6px;}"
        "QLabel#AboutLabel1{color:#999999;}"
        "QLabel#labHint{background-color:#438DE0;border-radius:1px;}"
        "QLabel#labSplitLine{background-color:#438DE0;}"
        "QLabel#labSelectNum{color:#666666;}"
        "QPushButton#oUpgExportBtn{background-color:#FFFFFF;color:#438DE0;border:1px solid #438DE0;"
        "border-radius:2px;padding:0 12px;}"
        "QPushButton#oUpgExportBtn:hover{background-color:#F0F6FD;}"
        "QPushButton#oUpgExportBtn:disabled{color:#B0B0B0;border-color:#DBDFE3;}"
        "QPushButton#btnBullets{border:none;background-color:#438DE0;border-radius:1px;}"
        "QPushButton#oUpgradeCfgBtn{border:none;background:transparent;}"
        "QPushButton#oDwnFilePathBtn{border:none;background:transparent;color:#438DE0;text-align:left;}"
        "QPushButton#oDwnFilePathBtn:hover{text-decoration:underline;}"
        "QLineEdit#oBrowseLineEdit,QLineEdit#oUpdFileEdt{border:1px solid #DBDFE3;border-radius:2px;"
        "padding:0 6px;color:#333333;background:#F5F7FA;}"
        "QLineEdit#labNumChoose{border:1px solid #DBDFE3;border-radius:2px;padding:0 6px;color:#333333;}"
        "QTableView{border:1px solid #DBDFE3;background-color:#FFFFFF;}");
}
