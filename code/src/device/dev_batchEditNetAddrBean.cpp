/*
 * Defines the virtual destructor here, once, rather than in every including file.
 */
#include "device/dev_batchEditNetAddrBean.h"

CBatchEditNetAddrBean::~CBatchEditNetAddrBean() = default;
