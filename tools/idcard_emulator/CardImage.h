#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// What the emulated identity card holds and how it answers the commands of
// its identity application, one command at a time.
class CardImage
{
  public:
    // The card's fixture: "key=value" lines of UTF-8 text (see main.cpp).
    // Returns an error text, or empty when the card could be built.
    QString load(const QMap<QString, QString> &fixture, const QString &fixtureDir);

    bool olderGeneration = false; // answer-to-reset 3B 67 ..., GET RESPONSE with P2 = 01
    bool t1 = false;              // offers T=1 instead of T=0
    bool statusOnly = false;      // answers GET RESPONSE with the status bytes only
    bool hasApplet = true;        // false: a card without the identity application
    int pullOutAtPhotoChunk = -1; // the photo read chunk at which the card is pulled out
    int freezeAtPhotoChunk = -1;  // the photo read chunk at which the card stops answering, once

    // What becomes of a command besides its answer.
    enum class Fate {
        Answered,
        PulledOut, // the card leaves the reader instead of answering
        Frozen,    // the answer is held back until the card is thawed
    };

    QByteArray atr() const;
    // The answer to one command, and its fate.
    QByteArray answer(const QByteArray &command, Fate &fate);
    // Power off, power on or reset: no command is pending any more.
    void reset();

  private:
    QByteArray m_memory;
    QByteArray m_pending; // the data of the last read, for GET RESPONSE
    bool m_selected = false;
};
