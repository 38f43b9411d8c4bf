#pragma once

// The pager strip under a paged table: the total, up to nine page-number buttons (with ellipses for
// long ranges) between previous and next, a per-page choice and a go-to field. It keeps only the
// paging state; when the user moves to another page or page size it emits sigPageChange with the
// first item and the page size, and the owner shows those rows and hands it the total again.

#include <QList>
#include <QWidget>

class CustomBaseComboBox;
class CVXLineEdit;
class QHBoxLayout;
class QLabel;
class QPushButton;

class CommonPageWdt : public QWidget
{
    Q_OBJECT
public:
    static const int kPageButtonCount = 9;

    explicit CommonPageWdt(QWidget *parent = nullptr);

    void setPerPageList(const QList<int> &counts);
    void setPerPageIndex(int index);
    int getPerNumber() const;
    int getCurrentPage() const { return m_nCurrentPage; }
    int getTotalCount() const { return m_nTotalCount; }
    int getPageCount() const { return m_nPageCount; }
    int layoutMode() const { return m_nLayoutMode; }
    void setTotalCount(int total);

    QPushButton *pageButton(int index) const { return m_pageButtons.value(index); }
    // Layout mode (0 to 11) for a page count and current page.
    static int layoutModeFor(int pageCount, int currentPage);
    // The labels of the shown buttons for a mode, left to right; 0 stands for an ellipsis.
    static QList<int> labelsFor(int mode, int pageCount, int currentPage);

signals:
    void sigPageChange(int ulStartItem, int lPerNumber);

public slots:
    void slotBtn0Clicked();
    void slotBtn1Clicked();
    void slotBtn2Clicked();
    void slotBtn3Clicked();
    void slotBtn4Clicked();
    void slotBtn5Clicked();
    void slotBtn6Clicked();
    void slotBtn7Clicked();
    void slotBtn8Clicked();
    void slotBtnPreClicked();
    void slotBtnNextClicked();
    void slotCurrentPageEdit();

private:
    void buildForm();
    void redraw();
    void goToButton(int index);
    void emitPageChange();

    int m_nLayoutMode = 0;
    QList<QPushButton *> m_pageButtons;
    int m_nCurrentPage = 1;
    int m_nPageCount = 1;
    int m_nTotalCount = 0;

    QLabel *m_pTotalLabel = nullptr;
    QPushButton *m_pPreBtn = nullptr;
    QPushButton *m_pNextBtn = nullptr;
    CustomBaseComboBox *m_pPerPageCombo = nullptr;
    QLabel *m_pGoToLabel = nullptr;
    CVXLineEdit *m_pPageEdit = nullptr;
    QLabel *m_pPageLabel = nullptr;
};
