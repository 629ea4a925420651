// Attribute overrides of a mouse picture: a position file names a container of the skin and
// three whole pictures of the mouse (normal, hovered, pressed), and for each control inside
// the container its rectangle and visibility. Applying it moves every control to its
// rectangle and gives it the part of each picture under that rectangle as its state images,
// so one set of pages shows any model in any skin. UI thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QRect>
#include <QString>

namespace glide::toolkit {
class ControlUI;
class PaintManagerUI;
} // namespace glide::toolkit

namespace glide::ui {

// The three whole pictures a container's controls cut their images from (image files
// relative to the skin folder; an empty normal picture sets no images).
struct PositionPictures {
    QString normal;
    QString over;
    QString down;
};

// The override of one control. Subclasses differ in the images they set.
class CControlAttributes {
public:
    virtual ~CControlAttributes() = default;

    // Reads `ctrlname`, `visible` and `pos` of a control entry, in that order. A member of the
    // wrong type ends the reading (the message goes to the standard error stream) and what
    // was read before it stays; a `pos` with a negative width or height counts as absent.
    // Returns false when the reading ended early.
    virtual bool ReadJson(const nlohmann::json& entry);
    [[nodiscard]] const QString& ControlName() const { return name_; }
    // The rectangle (left, top, right, bottom) within the container, when the entry has one.
    [[nodiscard]] const std::optional<QRect>& Rect() const { return rect_; }
    // The "visible" value, when the entry has one.
    [[nodiscard]] const std::optional<QString>& Visibility() const { return visible_; }
    // Applies the override to the control of that name in `pm` (a missing control is
    // skipped): the position, then the images and the visibility of the record's kind.
    void Apply(toolkit::PaintManagerUI& pm, const PositionPictures& pictures) const;

protected:
    // The images of the record's kind, cut out of `pictures` at the rectangle (called only
    // when the entry has a rectangle).
    virtual void ApplyImages(toolkit::PaintManagerUI& pm, toolkit::ControlUI& control,
                             const PositionPictures& pictures) const = 0;
    // Whether the record's kind takes the entry's visibility at all.
    [[nodiscard]] virtual bool TakesVisibility() const { return true; }
    // Whether the images are set only when the container has a normal picture.
    [[nodiscard]] virtual bool ImagesNeedPicture() const { return true; }
    // The image description of the rectangle cut out of `file`.
    [[nodiscard]] QString Cut(const QString& file) const;

private:
    QString name_;
    std::optional<QString> visible_;
    std::optional<QRect> rect_;
};

// "button": normal, hot and pushed image.
class CButtonAttributes : public CControlAttributes {
protected:
    void ApplyImages(toolkit::PaintManagerUI& pm, toolkit::ControlUI& control,
                     const PositionPictures& pictures) const override;
};

// "combo": as a button.
class CComboAttributes final : public CButtonAttributes {};

// "option" and any type not listed: as a button, and the selected image from the pressed
// picture.
class COptionAttributes final : public CButtonAttributes {
protected:
    void ApplyImages(toolkit::PaintManagerUI& pm, toolkit::ControlUI& control,
                     const PositionPictures& pictures) const override;
};

// "label": the background from the normal picture.
class CLabelAttributes final : public CControlAttributes {
protected:
    void ApplyImages(toolkit::PaintManagerUI& pm, toolkit::ControlUI& control,
                     const PositionPictures& pictures) const override;
};

// "slider": the position only; its `thumbimage` is read and kept.
class SliderAttributes final : public CControlAttributes {
public:
    bool ReadJson(const nlohmann::json& entry) override;
    [[nodiscard]] const QString& ThumbImage() const { return thumbImage_; }

protected:
    void ApplyImages(toolkit::PaintManagerUI&, toolkit::ControlUI&,
                     const PositionPictures&) const override {}
    [[nodiscard]] bool TakesVisibility() const override { return false; }

private:
    QString thumbImage_;
};

// "optver": a vertical option with a switch, a value and a colour inside: the option's
// images as for an option (even from an empty picture), the switch's from its fixed place in
// the pictures, and the three parts at their fixed places in the control.
class VerExAuttributes final : public CControlAttributes {
protected:
    void ApplyImages(toolkit::PaintManagerUI& pm, toolkit::ControlUI& control,
                     const PositionPictures& pictures) const override;
    [[nodiscard]] bool TakesVisibility() const override { return false; }
    [[nodiscard]] bool ImagesNeedPicture() const override { return false; }
};

// The record of a control entry's `type` text.
[[nodiscard]] std::unique_ptr<CControlAttributes> makeControlAttributes(const std::string& type);

// A whole position file.
struct ContainerAttributes {
    QString name; // the container's control name
    int width = 0;
    int height = 0;
    QString bkimage; // a toolkit image description
    PositionPictures pictures;
    std::vector<std::unique_ptr<CControlAttributes>> controls; // in file order

    // The `ctrlname` values in file order.
    [[nodiscard]] std::vector<QString> ControlNames() const;
};

// Reads a parsed position file. A member of the wrong type in `Containerinfo` ends the
// reading of the container's members; a picture name holding "'" (which would end the file
// name inside an image description) is refused and left empty. Problems are appended to
// `problems` when given (and written to the standard error stream).
[[nodiscard]] ContainerAttributes readContainer(const nlohmann::json& doc,
                                                std::vector<std::string>* problems = nullptr);

// Applies the container: its background, then every control's override in file order.
// False (and a line in the debug log) when the window has no control of the container's name.
bool applyContainer(const ContainerAttributes& container, toolkit::PaintManagerUI& pm);

} // namespace glide::ui
