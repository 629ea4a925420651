// A small element tree read from XML text, as the skin builder needs it: element names,
// attributes in document order, children and line numbers. Any thread.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

namespace glide::toolkit {

struct XmlNode {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    std::vector<XmlNode> children;
    qint64 line = 0;

    // The attribute's value ("" when absent), name compared without letter case.
    [[nodiscard]] QString attribute(QStringView attributeName) const;
    [[nodiscard]] bool hasAttribute(QStringView attributeName) const;
};

struct XmlParseResult {
    std::optional<XmlNode> root;
    QString error; // "line L, column C: message" when root is empty
};

// Elements nest at most this deep; deeper documents are rejected rather than recursed into.
inline constexpr int kMaxXmlDepth = 128;

[[nodiscard]] XmlParseResult parseXml(const QByteArray& data);

} // namespace glide::toolkit
