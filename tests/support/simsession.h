#pragma once

// A session on a device of the stand-in fleet with the fleet's default login (admin / 123456), for the
// tests that drive the SDK calls themselves.

#include "orvexsdk.h"

inline ORVEX_HANDLE simLogin(const char *ip, INT32 port = 80)
{
    return ORVEX_Login(ip, port, "admin", "123456", nullptr);
}
