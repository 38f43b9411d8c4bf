/*
 * Keeps two independent yes/no marks in one 16-bit word, and joins or splits the text form of a
 * solution's name.
 */
#include "solution/ugd_solutionTypes.h"

namespace {
constexpr quint16 kLowestChangedBits = 0x00FF;
constexpr quint16 kHighestChangedBits = 0xFF00;
constexpr quint16 kLowestChangedFlag = 0x0001;
constexpr quint16 kHighestChangedFlag = 0x0100;
} // namespace

bool caseLowestChanged(const stSolutionCaseInfo &info)
{
    return (quint16(info.m_sFlag) & kLowestChangedBits) != 0;
}

bool caseHighestChanged(const stSolutionCaseInfo &info)
{
    // Testing as unsigned keeps the sign bit an ordinary bit. Any set bit in the byte counts, so
    // 0x0200 reads as changed although the setter writes 0x0100.
    return (quint16(info.m_sFlag) & kHighestChangedBits) != 0;
}

void setCaseLowestChanged(stSolutionCaseInfo &info)
{
    info.m_sFlag = qint16(quint16(info.m_sFlag) | kLowestChangedFlag);
}

void setCaseHighestChanged(stSolutionCaseInfo &info)
{
    info.m_sFlag = qint16(quint16(info.m_sFlag) | kHighestChangedFlag);
}

QString solutionCaseName(const QString &type, const QString &name)
{
    return type + QLatin1Char('-') + name;
}

bool splitSolutionCaseName(const QString &stored, QString *type, QString *name)
{
    const int dash = stored.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return false;
    *type = stored.left(dash);
    *name = stored.mid(dash + 1);
    return true;
}
