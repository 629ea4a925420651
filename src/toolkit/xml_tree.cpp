#include "toolkit/xml_tree.h"

#include <QXmlStreamReader>

namespace glide::toolkit {

QString XmlNode::attribute(QStringView attributeName) const {
    for (const auto& [key, value] : attributes) {
        if (key.compare(attributeName, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

bool XmlNode::hasAttribute(QStringView attributeName) const {
    for (const auto& [key, value] : attributes) {
        if (key.compare(attributeName, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

XmlParseResult parseXml(const QByteArray& data) {
    QXmlStreamReader reader(data);
    XmlParseResult result;
    std::vector<XmlNode> stack;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (static_cast<int>(stack.size()) >= kMaxXmlDepth) {
                result.error = QStringLiteral("line %1: elements nest deeper than %2")
                                   .arg(reader.lineNumber())
                                   .arg(kMaxXmlDepth);
                return result;
            }
            XmlNode node;
            node.name = reader.name().toString();
            node.line = reader.lineNumber();
            const QXmlStreamAttributes attrs = reader.attributes();
            node.attributes.reserve(static_cast<std::size_t>(attrs.size()));
            for (const QXmlStreamAttribute& a : attrs) {
                node.attributes.emplace_back(a.qualifiedName().toString(), a.value().toString());
            }
            stack.push_back(std::move(node));
            break;
        }
        case QXmlStreamReader::EndElement: {
            XmlNode done = std::move(stack.back());
            stack.pop_back();
            if (stack.empty()) {
                result.root = std::move(done);
            } else {
                stack.back().children.push_back(std::move(done));
            }
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError()) {
        result.root.reset();
        result.error = QStringLiteral("line %1, column %2: %3")
                           .arg(reader.lineNumber())
                           .arg(reader.columnNumber())
                           .arg(reader.errorString());
    } else if (!result.root) {
        result.error = QStringLiteral("no root element");
    }
    return result;
}

} // namespace glide::toolkit
