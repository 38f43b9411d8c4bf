/*
 * Points VANTIX_APP_DIR at a temporary folder, then restores the saved value.
 */
#include "testenv.h"

CTestAppDir::CTestAppDir()
    : m_previous(qgetenv("VANTIX_APP_DIR"))
{
    qputenv("VANTIX_APP_DIR", m_dir.path().toLocal8Bit());
}

CTestAppDir::~CTestAppDir()
{
    qputenv("VANTIX_APP_DIR", m_previous);
}
