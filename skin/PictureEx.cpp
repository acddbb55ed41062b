/*
 * Shows a still picture, or plays a GIF of several frames, by painting into an offscreen canvas
 * that paintEvent copies to the screen. Load picks the path by the data's leading bytes. For a
 * GIF, it cuts the data into one GIF file per frame, decodes each file once and records the
 * frame's area, delay and disposal. Draw starts playback: the single-shot timer calls advance,
 * which disposes the shown frame, steps to the next one (wrapping onto a cleared canvas) and shows
 * it, which arms the timer again.
 */
#include "skin/PictureEx.h"

#include "platform/Clock.h"
#include "skin/Artwork.h"
#include "skin/GifBlocks.h"

#include <QImageReader>
#include <QPainter>

namespace {

gif::Bytes bytesOf(const QByteArray& data)
{
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())};
}

// The decoder gives a frame on a canvas of the logical screen; keep only the frame's own area.
QImage frameArea(const QImage& decoded, const QRect& area)
{
    // Example: on a 100x80 screen, a 20x10 frame at (5,5) decoded onto a 100x80 canvas is cut down
    // to its 20x10 area; an area lying outside the decoded image leaves the image whole.
    if (decoded.size() == area.size())
        return decoded;
    if (!area.isEmpty() && decoded.rect().contains(area))
        return decoded.copy(area);
    return decoded;
}

} // namespace

CPictureEx::CPictureEx(QWidget* parent)
    : QWidget(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CPictureEx::advance);
}

CPictureEx::~CPictureEx()
{
    // UnLoad also stops the timer, so no advance can arrive once the widget is gone.
    UnLoad();
}

bool CPictureEx::Load(int resourceId)
{
    return Load(skin::loadAnimation(resourceId));
}

bool CPictureEx::Load(const QByteArray& encoded)
{
    UnLoad();
    // Data starting with GIF takes the frame path; anything else is decoded once as a still.
    if (encoded.startsWith("GIF")) {
        m_isGif = true;
        if (!loadGif(encoded)) {
            // UnLoad drops any frames collected before the failure.
            UnLoad();
            return false;
        }
    } else {
        m_still = QImage::fromData(encoded);
        if (m_still.isNull())
            return false;
        m_size = m_still.size();
    }

    // A canvas the size a damaged header claims (up to 65535 x 65535) is refused, as the
    // image reader refuses such pictures.
    if (m_size.isEmpty() || qint64(m_size.width()) * m_size.height() * 4 > qint64(QImageReader::allocationLimit()) << 20) {
        // Example: 65535 x 65535 at 4 bytes per pixel is about 16 GiB, far above the reader's
        // limit, which the shift by 20 turns from megabytes into bytes.
        UnLoad();
        return false;
    }
    m_canvas = QImage(m_size, QImage::Format_ARGB32_Premultiplied);
    if (m_canvas.isNull()) {
        UnLoad();
        return false;
    }
    resize(m_size);
    // Disposal 2 and each loop restart clear to the button colour, while the first frame goes onto
    // a canvas filled with the window colour.
    m_background = palette().color(QPalette::Button);
    m_canvas.fill(palette().color(QPalette::Window));
    m_initialised = true;
    return true;
}

bool CPictureEx::loadGif(const QByteArray& encoded)
{
    const gif::Bytes bytes = bytesOf(encoded);
    const auto header = gif::readHeader(bytes);
    if (!header)
        return false;
    m_size = QSize(header->width, header->height);
    const std::vector<gif::Frame> found = gif::frames(bytes, *header);
    if (found.empty())
        return false;
    // A single frame is decoded whole and shown as a still; m_frames stays empty, so Draw takes
    // the still path.
    if (found.size() == 1) {
        m_still = QImage::fromData(encoded, "GIF");
        return !m_still.isNull();
    }
    for (const gif::Frame& frame : found) {
        const std::vector<std::uint8_t> file = gif::frameFile(bytes, *header, frame);
        const QImage decoded = QImage::fromData(file.data(), int(file.size()), "GIF");
        if (decoded.isNull())
            continue; // a frame the decoder refuses is left out, as a damaged one would be
        FrameRecord record;
        // A plain text frame has no image descriptor to place it: it covers the picture.
        const QRect area = frame.plainText ? QRect(QPoint(0, 0), m_size)
                                           : QRect(frame.left, frame.top, frame.width, frame.height);
        record.picture = frameArea(decoded, area);
        record.left = area.left();
        record.top = area.top();
        record.width = area.width();
        record.height = area.height();
        record.delay = frame.delay;
        record.disposal = frame.disposal;
        m_frames.push_back(std::move(record));
    }
    return !m_frames.empty();
}

bool CPictureEx::Draw()
{
    // Refusing while playing keeps a second Draw from restarting the timer in the middle of a
    // frame.
    if (!m_initialised || isPlaying())
        return false;
    if (m_frames.size() > 1) {
        // Resuming: the frame on screen was drawn but its time ran out unseen; dispose it first.
        disposeCurrentFrame();
        showCurrentFrame();
        return true;
    }
    QPainter painter(&m_canvas);
    // The still is drawn into the full canvas size, so a one-frame GIF whose decoded size differs
    // from the header's screen size is scaled to it.
    painter.drawImage(QRect(QPoint(0, 0), m_size), m_still);
    update();
    return true;
}

void CPictureEx::Stop()
{
    // The frame index and the canvas are left as they are, so Draw resumes from there.
    m_timer.stop();
}

void CPictureEx::UnLoad()
{
    Stop();
    m_isGif = false;
    m_initialised = false;
    m_size = QSize();
    m_background = Qt::white;
    m_still = QImage();
    m_frames.clear();
    m_currentFrame = 0;
    m_canvas = QImage();
    m_saved = QImage();
}

void CPictureEx::showCurrentFrame()
{
    const FrameRecord& frame = m_frames[std::size_t(m_currentFrame)];
    const QRect area(frame.left, frame.top, frame.width, frame.height);
    // Disposal 3 needs the area as it was before this frame; disposeCurrentFrame puts it back.
    if (frame.disposal == 3)
        m_saved = m_canvas.copy(area);
    {
        // The painter is scoped so that it ends before update is called and the timer is started.
        QPainter painter(&m_canvas);
        painter.drawImage(area, frame.picture);
    }
    update();
    // The wait is derived from the frame's delay by gif::frameWaitMs, and the interval is passed
    // through platform::timerInterval.
    m_waitMs = gif::frameWaitMs(frame.delay);
    m_timer.start(platform::timerInterval(std::chrono::milliseconds(m_waitMs)));
}

void CPictureEx::disposeCurrentFrame()
{
    const FrameRecord& frame = m_frames[std::size_t(m_currentFrame)];
    const QRect area(frame.left, frame.top, frame.width, frame.height);
    // Source mode writes the background colour over the whole area instead of blending it with
    // what is there.
    if (frame.disposal == 2) {
        QPainter painter(&m_canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, m_background);
    } else if (frame.disposal == 3 && !m_saved.isNull()) {
        // The saved copy is dropped once it has been put back, so it cannot be restored a second
        // time.
        QPainter painter(&m_canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(area.topLeft(), m_saved);
        m_saved = QImage();
    }
}

void CPictureEx::advance()
{
    disposeCurrentFrame();
    // After the last frame the canvas is cleared before frame 0, so each loop starts on an empty
    // picture. Example: with 3 frames, index 2 steps to 3, which wraps to 0.
    if (++m_currentFrame >= int(m_frames.size())) {
        m_currentFrame = 0;
        m_canvas.fill(m_background);
    }
    showCurrentFrame();
}

void CPictureEx::paintEvent(QPaintEvent*)
{
    // Nothing is drawn before a successful Load or after UnLoad.
    if (m_canvas.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_canvas);
}
