/*
 * Gives the virtual destructor one definition outside the header.
 */
#include "device/dev_channelBean.h"

CChannelBean::~CChannelBean() = default;
