/*
 * Registers the device value types with Qt by name, so that signals carrying them can be queued
 * between threads. Qt finds the type of a queued argument by the text of the signal's parameter,
 * so each name here has to match that text; without a match the connection is refused at run time
 * with only a warning.
 */
#include "device/dev_metaTypes.h"

#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_channelBean.h"
#include "device/dev_customMadeBean.h"
#include "device/dev_deviceBean.h"
#include "device/dev_operateStatus.h"
#include "device/dev_osdContent.h"
#include "device/dev_osdStyle.h"
#include "device/dev_plainBeans.h"
#include "device/dev_searchModeBean.h"
#include "device/dev_shownFields.h"

#include <QList>
#include <QMetaType>

void registerDeviceMetaTypes()
{
    qRegisterMetaType<CUIDeviceBean>("CUIDeviceBean");
    // The name with "&" stands for the same value type. A queued signal with a reference parameter
    // therefore delivers a copy, and what the slot changes in it does not reach the sender's
    // object.
    qRegisterMetaType<CUIDeviceBean>("CUIDeviceBean&");
    qRegisterMetaType<QList<CUIDeviceBean>>("QList<CUIDeviceBean>");
    qRegisterMetaType<QList<CUIDeviceBean>>("QList<CUIDeviceBean>&");
    qRegisterMetaType<CBatchEditNetAddrBean>("CBatchEditNetAddrBean");
    qRegisterMetaType<CBatchEditNetAddrBean>("CBatchEditNetAddrBean&");
    qRegisterMetaType<QList<CBatchEditNetAddrBean>>("QList<CBatchEditNetAddrBean>");
    qRegisterMetaType<QList<CBatchEditNetAddrBean>>("QList<CBatchEditNetAddrBean>&");
    qRegisterMetaType<CChannelBean>("CChannelBean");
    qRegisterMetaType<QList<CChannelBean>>("QList<CChannelBean>");
    qRegisterMetaType<CUISearchModeBean>("CUISearchModeBean");
    qRegisterMetaType<CUICustomMadeBean>("CUICustomMadeBean");
    qRegisterMetaType<stDiscoveryBean>("stDiscoveryBean");
    qRegisterMetaType<stAddFailInfo>("stAddFailInfo");
    qRegisterMetaType<QList<stAddFailInfo>>("QList<stAddFailInfo>");
    qRegisterMetaType<stDevLoginInfo>("stDevLoginInfo");
    qRegisterMetaType<stPswdManageInfo>("stPswdManageInfo");
    qRegisterMetaType<OPERATE_STATUS_E>("OPERATE_STATUS_E");
    qRegisterMetaType<CDevOsdContent>("CDevOsdContent");
    qRegisterMetaType<CDevOsdStyle>("CDevOsdStyle");
    qRegisterMetaType<CDevShownFields>("CDevShownFields");
}
