#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

/*
 * The picture of an image file in a small box: decoded at the box's size on a worker thread (never on the
 * user-interface thread, so a strip of large photos does not stall the window), drawn to cover the box,
 * clipped to half the layout's corner radius. Until the picture arrives the box stays empty; a file that
 * cannot be read or decoded shows the red broken-file icon instead.
 */
class FileThumb final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileThumb)

public:
    static constexpr int thumbWidth = 30;
    static constexpr int thumbHeight = 26;
    static constexpr char16_t brokenIcon = 0xE4EB;
    static constexpr qreal brokenIconSize = 16;

    explicit FileThumb(const QString& path, QWidget* parent = nullptr);

    // Decodes the picture of another file.
    void setPath(const QString& path);
    const QString& path() const { return m_path; }
    // Whether the decoding has finished, and what it gave (null when broken).
    bool isSettled() const { return m_settled; }
    bool isBroken() const { return m_settled && m_image.isNull(); }
    const QImage& image() const { return m_image; }

    QSize sizeHint() const override { return {thumbWidth, thumbHeight}; }

signals:
    // The picture arrived, or the file turned out broken.
    void settled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void decode();

    QString m_path;
    QImage m_image;
    bool m_settled = false;
    // Counts the decodings started, so that a late result of an earlier path is dropped.
    int m_generation = 0;
};
