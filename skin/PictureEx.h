#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <vector>

// A static that shows a picture held in memory and plays a GIF of several frames. The GIF is
// cut into one stand-alone GIF per frame, each decoded once at load; playback then runs on a
// timer of the GUI thread, so nothing but the GUI thread ever touches the widget or its canvas.
class CPictureEx : public QWidget {
    Q_OBJECT
public:
    struct FrameRecord {
        QImage picture; // the frame's own area, left/top/width/height in the canvas
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        int delay = -1; // hundredths of a second, -1 when the frame has none
        int disposal = 0;
    };

    explicit CPictureEx(QWidget* parent = nullptr);
    ~CPictureEx() override;

    // An animation resource of the program's artwork by id.
    [[nodiscard]] bool Load(int resourceId);
    // Any picture Qt can read; a GIF of several frames is animated. False leaves it unloaded.
    [[nodiscard]] bool Load(const QByteArray& encoded);
    // Starts the animation, or renders a still picture once. False when nothing is loaded or
    // the animation is already playing.
    [[nodiscard]] bool Draw();
    // Stops the animation where it is; the next Draw resumes at that frame.
    void Stop();
    void UnLoad();

    bool isLoaded() const { return m_initialised; }
    bool isPlaying() const { return m_timer.isActive(); }
    bool isGif() const { return m_isGif; }
    int frameCount() const { return int(m_frames.size()); }
    int currentFrame() const { return m_currentFrame; }
    const FrameRecord& frame(int index) const { return m_frames.at(std::size_t(index)); }
    // Wait of the frame on screen now, in ms; 0 when not playing.
    int currentWaitMs() const { return isPlaying() ? m_waitMs : 0; }
    QSize pictureSize() const { return m_size; }
    QColor backgroundColour() const { return m_background; }
    const QImage& canvas() const { return m_canvas; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] bool loadGif(const QByteArray& encoded);
    void showCurrentFrame();
    void disposeCurrentFrame();
    void advance();

    bool m_isGif = false;
    bool m_initialised = false;
    QSize m_size;
    QColor m_background = Qt::white;
    QImage m_still;
    std::vector<FrameRecord> m_frames;
    int m_currentFrame = 0;
    QImage m_canvas;
    QImage m_saved; // area under a frame whose disposal restores the previous picture
    QTimer m_timer;
    int m_waitMs = 0; // the current frame's, as the picture gives it
};
