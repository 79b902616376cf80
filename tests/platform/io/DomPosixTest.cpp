// What only the POSIX side of the DOM's file reading has to show: a FIFO.
#include "platform/io/Dom.h"
#include "platform/core/Exception.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

using Tess::Dom::Node;

TEST(DomTest, LoadDocumentRefusesAFifoWithoutWaitingForAWriter)
{
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    try {
        Node::loadDocument(Tess::Path(dir.file("fifo")));
        ADD_FAILURE() << "the FIFO accepted";
    } catch (const Tess::ResourceError& error) {
        EXPECT_NE(std::string(error.what()).find(dir.file("fifo")), std::string::npos) << error.what();
    }
}
