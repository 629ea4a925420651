// Skin XML as the skin builder reads it: any bytes parse to an element tree or are refused
// with a place, and every attribute value goes through the attribute parsers without harm.
#include "toolkit/attribute_parse.h"
#include "toolkit/xml_tree.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace glide::toolkit;

void visit(const XmlNode& node, int depth) {
    if (depth > kMaxXmlDepth) {
        std::abort();
    }
    for (const auto& [name, value] : node.attributes) {
        (void)parseInt(value);
        (void)parseUnsigned(value);
        (void)parseBool(value);
        (void)parseFourInts(value);
        (void)parseTwoInts(value);
        (void)parseRect(value);
        (void)parseMargins(value);
        (void)parseSize(value);
        if (const auto colour = parseColor(value)) {
            (void)formatColor(*colour);
        }
        (void)parseHAlign(value);
        (void)parseVAlign(value);
        (void)parseImageDesc(value);
        (void)parseAttributeList(value);
        (void)node.attribute(name);
    }
    for (const XmlNode& child : node.children) {
        visit(child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const XmlParseResult result =
        parseXml(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (result.root) {
        visit(*result.root, 1);
    } else if (result.error.isEmpty()) {
        std::abort(); // a refusal says where
    }
    return 0;
}
