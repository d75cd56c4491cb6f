/*
 * Plays sound files through QSoundEffect on the player's own thread: Play forwards calls from
 * other threads through the event queue, and PlayHere builds one cached effect per file name on
 * first use, then restarts it on each later call.
 */
#include "gui/platform/qt_sound_player.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

namespace tickvane {

QtSoundPlayer::QtSoundPlayer(std::filesystem::path folder, QObject* parent)
    : QObject(parent)
    , folder(std::move(folder))
{
}

QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::Play(const std::string& fileName)
{
    // Effects belong to the thread that made them, so a call from elsewhere is queued to run here.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, fileName] { PlayHere(fileName); }, Qt::QueuedConnection);
        return;
    }
    PlayHere(fileName);
}

void QtSoundPlayer::PlayHere(const std::string& fileName)
{
    auto found = effects.find(fileName);
    if (found == effects.end()) {
        const QString path = QString::fromStdString((folder / fileName).string());
        // QFileInfo reads the program's built-in sounds (":/…") as well as files.
        if (fileName.empty() || !QFileInfo(path).isFile())
            return;
        auto effect = std::make_unique<QSoundEffect>();
        effect->setSource(path.startsWith(':') ? QUrl("qrc" + path) : QUrl::fromLocalFile(path));
        // Volume is fixed when the effect is made; a later SetVolume leaves the cached effects as
        // they are.
        effect->setVolume(volume);
        found = effects.emplace(fileName, std::move(effect)).first;
    }
    QSoundEffect& effect = *found->second;
    // A sound asked for again while it plays starts over rather than being dropped.
    if (effect.isPlaying())
        effect.stop();
    effect.play();
}

const QSoundEffect* QtSoundPlayer::EffectFor(const std::string& fileName) const
{
    const auto found = effects.find(fileName);
    return found == effects.end() ? nullptr : found->second.get();
}

} // namespace tickvane
