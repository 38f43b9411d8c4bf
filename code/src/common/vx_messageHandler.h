#pragma once

// Qt's own messages (qDebug to qFatal, and the warnings Qt itself raises) go to log/client.log in the
// log's format (debug 1, info 2, warning 3, critical 4, fatal 5), naming the category they were raised
// in. The handler found before stays behind it, so the messages still reach the terminal; a fatal
// message is written out before Qt aborts. Installing twice is harmless.
void installLogMessageHandler();
