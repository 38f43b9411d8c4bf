/*
 * Holds the virtual destructor's single definition, outside the header.
 */
#include "device/dev_batchEditQZCfgBean.h"

CBatchEditQZCfgBean::~CBatchEditQZCfgBean() = default;
