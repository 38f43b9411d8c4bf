#pragma once

// The device bean's opaque block of 2,064 bytes, shared between copies of a bean until one of them
// writes to it (copy on write), so that the many copies of a device the program passes around cost a
// pointer each instead of the whole block. A block never written reads as zeros and holds no memory.
// Reads go through a const bean; taking a writable pointer gives the bean its own block first.

#include <QByteArray>

class CBeanExtraBlock
{
public:
    static constexpr int kSize = 2064;

    const unsigned char *constData() const;
    // The bean's own block, made (zeroed) or separated from its sharers before it is handed out.
    unsigned char *data();

    operator const unsigned char *() const { return constData(); }
    operator unsigned char *() { return data(); }

    // True once a block exists for this bean (written, or copied from a bean that wrote one).
    bool isAllocated() const { return !m_bytes.isNull(); }
    // True while another bean reads the same block.
    bool isSharedWith(const CBeanExtraBlock &other) const;

private:
    QByteArray m_bytes;
};
