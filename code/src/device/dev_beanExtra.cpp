#include "device/dev_beanExtra.h"

namespace {
// What every bean without a block of its own reads.
const unsigned char kZeros[CBeanExtraBlock::kSize] = {};
} // namespace

const unsigned char *CBeanExtraBlock::constData() const
{
    return m_bytes.isNull() ? kZeros : reinterpret_cast<const unsigned char *>(m_bytes.constData());
}

unsigned char *CBeanExtraBlock::data()
{
    if (m_bytes.isNull())
        m_bytes = QByteArray(kSize, '\0');
    // QByteArray::data() separates a shared block before handing it out.
    return reinterpret_cast<unsigned char *>(m_bytes.data());
}

bool CBeanExtraBlock::isSharedWith(const CBeanExtraBlock &other) const
{
    return isAllocated() && m_bytes.constData() == other.m_bytes.constData();
}
