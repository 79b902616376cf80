// The version resource of every module of the Windows trees (build-win64/,
// and build-win32/ when it is built), as Explorer's file properties and
// installers read it: taken out of each file by wrestool (Debian's icoutils)
// and taken apart here, it names the project's version in numbers and in
// text, the product, the vendor and the copyright of this tree's CMakeLists,
// and the module's own file name and a description of its own.
#include "common/ByteOrder.h"
#include "platform/text/CodePoint.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "windows/ShippedModules.h"
#include "windows/WineRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One node of a version resource: a length, a value length, a type, a key
// in UTF-16 with its terminator, then, each on a 4-byte boundary, the value
// and the children. Little-endian throughout.
struct VersionNode {
    std::string key;
    std::string value;   // the value's bytes (a text value: UTF-16 with its terminator)
    bool isText = false;
    std::vector<VersionNode> children;

    const VersionNode& child(const std::string& name) const
    {
        for (const VersionNode& node : children)
            if (node.key == name)
                return node;
        throw std::runtime_error("no node " + name + " under " + key);
    }
};

std::size_t Aligned(std::size_t offset)
{
    return (offset + 3) & ~std::size_t{3};
}

std::string Utf16ToUtf8(const std::string& bytes, std::size_t at, std::size_t end, std::size_t* stop = nullptr)
{
    std::u16string text;
    for (; at + 1 < end; at += 2) {
        const char16_t unit = ReadLe16(reinterpret_cast<const std::uint8_t*>(bytes.data() + at));
        if (unit == 0) {
            at += 2;
            break;
        }
        text += unit;
    }
    if (stop != nullptr)
        *stop = at;
    std::string utf8;
    for (std::size_t k = 0; k < text.size();) {
        const Tess::Utf16Character character = Tess::decodeUtf16(text, k);
        Tess::appendUtf8(utf8, character.code);
        k += character.units;
    }
    return utf8;
}

VersionNode ReadNode(const std::string& bytes, std::size_t at)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (at + 6 > bytes.size())
        throw std::runtime_error("a version node runs past the resource");
    const std::size_t length = ReadLe16(data + at);
    const std::size_t valueLength = ReadLe16(data + at + 2);
    const std::size_t end = at + length;
    if (length < 6 || end > bytes.size())
        throw std::runtime_error("a version node of a bad length");
    VersionNode node;
    node.isText = ReadLe16(data + at + 4) == 1;
    std::size_t cursor = 0;
    node.key = Utf16ToUtf8(bytes, at + 6, end, &cursor);
    cursor = Aligned(cursor);
    // A text value's length counts UTF-16 units, any other's bytes.
    const std::size_t valueBytes = node.isText ? 2 * valueLength : valueLength;
    if (cursor + valueBytes > end)
        throw std::runtime_error("the value of " + node.key + " runs past its node");
    node.value = bytes.substr(cursor, valueBytes);
    for (cursor = Aligned(cursor + valueBytes); cursor < end;) {
        node.children.push_back(ReadNode(bytes, cursor));
        cursor = Aligned(cursor + ReadLe16(data + cursor));
    }
    return node;
}

std::uint32_t Field(const std::string& value, std::size_t index)
{
    return ReadLe32(reinterpret_cast<const std::uint8_t*>(value.data()) + 4 * index);
}

// The fields of VS_FIXEDFILEINFO, by their index of 32-bit words.
enum FixedField : std::size_t {
    kSignature = 0, kFileVersionHigh = 2, kFileVersionLow = 3, kProductVersionHigh = 4, kProductVersionLow = 5,
    kFileOs = 8, kFileType = 9,
};
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr std::uint32_t kNtWindows32 = 0x00040004;   // VOS_NT_WINDOWS32
constexpr std::uint32_t kApplication = 1;            // VFT_APP
constexpr std::uint32_t kLibrary = 2;                // VFT_DLL

// Checks the version resource of every module in a tree's folder.
void ExpectVersionResources(const std::string& folder, const std::vector<std::string>& modules)
{
    ASSERT_TRUE(FileExists(WRESTOOL)) << WRESTOOL << " is missing: Debian's icoutils (scripts/setup.sh installs it)";
    // Major, minor, patch, tweak: two numbers to a 32-bit field, the first high.
    constexpr std::uint32_t version[] = {LIM_FILE_VERSION};
    const std::uint32_t versionHigh = version[0] << 16 | version[1];
    const std::uint32_t versionLow = version[2] << 16 | version[3];
    std::set<std::string> descriptions;
    for (const std::string& module : modules) {
        SCOPED_TRACE(folder + module);
        const ProgramResult extracted =
            RunProgram({WRESTOOL, "--extract", "--raw", "--type=16", folder + module});
        ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
        ASSERT_FALSE(extracted.out.empty()) << "no version resource";

        const VersionNode root = ReadNode(extracted.out, 0);
        EXPECT_EQ(root.key, "VS_VERSION_INFO");
        ASSERT_EQ(root.value.size(), 52u);
        EXPECT_EQ(Field(root.value, kSignature), kFixedInfoSignature);
        EXPECT_EQ(Field(root.value, kFileVersionHigh), versionHigh);
        EXPECT_EQ(Field(root.value, kFileVersionLow), versionLow);
        EXPECT_EQ(Field(root.value, kProductVersionHigh), versionHigh);
        EXPECT_EQ(Field(root.value, kProductVersionLow), versionLow);
        EXPECT_EQ(Field(root.value, kFileOs), kNtWindows32);
        const bool isProgram = module.substr(module.size() - 4) == ".exe";
        EXPECT_EQ(Field(root.value, kFileType), isProgram ? kApplication : kLibrary);

        // US English in UTF-16: the strings' block and the translation it names.
        const VersionNode& strings = root.child("StringFileInfo").child("040904B0");
        const VersionNode& translation = root.child("VarFileInfo").child("Translation");
        ASSERT_EQ(translation.value.size(), 4u);
        EXPECT_EQ(Field(translation.value, 0), 0x04B00409u);
        std::map<std::string, std::string> texts;
        for (const VersionNode& text : strings.children) {
            EXPECT_TRUE(text.isText) << text.key;
            texts[text.key] = Utf16ToUtf8(text.value, 0, text.value.size());
        }
        const std::string baseName = module.substr(0, module.size() - 4);
        EXPECT_EQ(texts, (std::map<std::string, std::string>{
                             {"CompanyName", LIM_VENDOR},
                             {"FileDescription", texts["FileDescription"]},
                             {"FileVersion", PROJECT_VERSION},
                             {"InternalName", baseName},
                             {"LegalCopyright", LIM_COPYRIGHT},
                             {"OriginalFilename", module},
                             {"ProductName", LIM_PRODUCT_NAME},
                             {"ProductVersion", PROJECT_VERSION},
                         }));
        // Each module says what it is: no description left empty or shared.
        EXPECT_GT(texts["FileDescription"].size(), 20u);
        EXPECT_TRUE(descriptions.insert(texts["FileDescription"]).second) << texts["FileDescription"];
    }
}

// The shipped modules and the build's own tool, which carries one as well.
std::vector<std::string> WithBuildTool(std::vector<std::string> modules)
{
    modules.push_back("tintsample.exe");
    return modules;
}

TEST(WindowsVersionResource, EverySixtyFourBitModuleNamesTheProductItsVersionAndItself)
{
    ExpectVersionResources(kWin64, WithBuildTool(kShippedModules64));
}

TEST(WindowsVersionResource, EveryThirtyTwoBitModuleNamesTheProductItsVersionAndItself)
{
    if (!Windows32TreeBuilt())
        GTEST_SKIP() << "the 32-bit Windows tree is not built: " << kWin32;
    ExpectVersionResources(kWin32, WithBuildTool(kShippedModules32));
}

} // namespace
