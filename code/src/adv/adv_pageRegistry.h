#pragma once

// The pages the advanced dialog can host. Each page of the dialog (image, encoding, OSD, audio, motion
// detection, intelligent server) derives from its base class (adv_*Page.h) and registers itself once,
// before the first dialog is built, from a static registerPage() of its own:
//
//     void CAdvImageWgt::registerPage() { CAdvPageRegistry::instance()->registerPage<CAdvImageWgt>(); }
//
// The dialog builds one of every registered page and offers only those; a page not registered is
// absent from its menu. A page that can be made in steps (adv_stagedPage.h) is built to be made in steps.
// Registration runs on the GUI thread.

#include "adv/adv_audioPage.h"
#include "adv/adv_codingPage.h"
#include "adv/adv_imagePage.h"
#include "adv/adv_motionPage.h"
#include "adv/adv_osdPage.h"
#include "adv/adv_pageKinds.h"
#include "adv/adv_serverPage.h"
#include "adv/adv_stagedPage.h"

#include <functional>
#include <type_traits>

class QWidget;

// The page kind a page class serves, from the base class it derives from.
template<class TPage> constexpr AdvPage advPageKindOf()
{
    if constexpr (std::is_base_of_v<CAdvImagePage, TPage>)
        return AdvPageImage;
    else if constexpr (std::is_base_of_v<CAdvCodingPage, TPage>)
        return AdvPageEncode;
    else if constexpr (std::is_base_of_v<CAdvOSDPage, TPage>)
        return AdvPageOSD;
    else if constexpr (std::is_base_of_v<CAdvAudioPage, TPage>)
        return AdvPageAudio;
    else if constexpr (std::is_base_of_v<CAdvMotionPage, TPage>)
        return AdvPageMotion;
    else if constexpr (std::is_base_of_v<CAdvServerPage, TPage>)
        return AdvPageServer;
    else
        return AdvPageCount;
}

class CAdvPageRegistry
{
public:
    // Builds a page with the given parent (the dialog's page stack).
    using Maker = std::function<QWidget *(QWidget *parent)>;

    static CAdvPageRegistry *instance();

    // Registers TPage for the kind its base class serves; a later registration of the kind replaces it.
    template<class TPage> void registerPage()
    {
        constexpr AdvPage kind = advPageKindOf<TPage>();
        static_assert(kind != AdvPageCount, "an advanced page derives from one of the adv_*Page.h bases");
        setMaker(kind, [](QWidget *parent) -> QWidget * {
            if constexpr (std::is_constructible_v<TPage, QWidget *, AdvPageBuild>)
                return new TPage(parent, AdvPageBuild::InSteps);
            else
                return new TPage(parent);
        });
    }
    // Forgets the page of the kind (dialogs built later leave it out).
    void unregisterPage(AdvPage kind);

    bool isRegistered(AdvPage kind) const;
    // A new page of the kind, or null when none is registered. A page made in steps is completed by
    // completePage once its last step is made.
    QWidget *createPage(AdvPage kind, QWidget *parent) const;
    // What every page is given once its form is whole.
    static void completePage(QWidget *page);

private:
    CAdvPageRegistry() = default;
    void setMaker(AdvPage kind, Maker maker);

    Maker m_makers[AdvPageCount];
};
