#pragma once

// The database schema and its steps between versions. CDbCompatible compares the version stored in
// tbl_version with the program's own and runs the one step there is: CDbM3M2B00 creates the tables
// and moves an older device table to the project-aware schema. Run by CDbManager::InitDatabase.

#include "db/dbmanager.h"

#include <cstdint>
#include <memory>

// The schema version of the program.
extern const char kDbSchemaVersion[];

// "%d.%d.%d" packed into one value: major & 0xFF, (minor & 0xFF) << 8, patch << 16; missing parts are 0.
uint32_t packDbVersion(const char *versionText);

class IDBCompatible
{
public:
    virtual ~IDBCompatible() = default;
    virtual int Do() = 0;
    virtual int UnDo() = 0;
};

// Creates the three tables when they are missing, in one transaction.
class CDbCompatibleBase : public IDBCompatible, public CDbManager
{
public:
    int Do() override;
    int UnDo() override;
};

// The step to the project-aware schema: the tables, then the two device columns, the built-in projects
// and new device ids.
class CDbM3M2B00 : public CDbCompatibleBase
{
public:
    int Do() override;
    int UnDo() override;

private:
    int InnerDo();
};

class CDbCompatible : public CDbManager
{
public:
    CDbCompatible() = default;
    ~CDbCompatible() override = default;

    // Runs the step the stored version calls for; 0 when none was needed or it succeeded.
    int CheckVersion();
    // The packed stored version; 0 when there is none (or it cannot be read).
    static uint32_t GetDbVersion();
    // Records the program's version in tbl_version; 0, 1000 or GetTableCount's failure.
    static int SetDbVersion();

private:
    std::unique_ptr<IDBCompatible> m_pCompat;
};
