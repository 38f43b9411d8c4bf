/*
 * Defines the bean's virtual destructor out of line, with default behaviour.
 */
#include "device/dev_customMadeBean.h"

CUICustomMadeBean::~CUICustomMadeBean() = default;
