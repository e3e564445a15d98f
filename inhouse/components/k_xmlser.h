#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class TXMLSerialize;

// The component-file tool: keeps a list of components, writes them to a component XML file and
// reads them back, and offers a colour-only mode that writes just a window's colours, turning
// system colours into fixed colours, and reads them back from a colour file or, without one,
// straight from memory (which freezes the window's system colours).
//
// Which components belong to a listed one comes from its owner's component list, never from
// the Qt parent tree. Relative file names are taken from the data folder (component files) or
// from the settings folder (colour files), not from the working folder.
class Txmlser : public QObject
{
    Q_OBJECT
public:
    struct comp_rec
    {
        bool selber = false; // write and read the listed component itself
        QPointer<QObject> comp;
    };

    explicit Txmlser(QObject *AOwner = nullptr);

    int compol = 0;
    std::vector<comp_rec> comparr;

    // Folders for relative names; empty: those of the settings store, else the program folder.
    QString data_folder;
    QString settings_folder;

    void clear_arr();
    void add_arr(QObject *acomp, bool aselber);

    // Writes the listed components (".xml" is added to a name without extension). The file is
    // replaced only when the whole text was written: 0, or -1 when writing failed (the old
    // file stays). Errors of a listed component itself propagate; those of the controls below
    // a listed component are passed over.
    int Save_arr(const QString &afilename);
    // Reads the listed components: 0, or -1 when the file does not exist or cannot be read.
    // A text that is not well-formed throws EXSSerializationException before anything changes.
    int load_arr(const QString &afilename);
    // The list becomes the one component; an empty name stands for its object name.
    int Save_comp(QObject *acomp, const QString &afilename, bool aselber);
    int load_comp(QObject *acomp, const QString &afilename);

    // Colour-only mode. With an existing file, its colours are applied to the listed
    // components: only colour properties written as Integer, nothing else that the file may
    // hold; a file that cannot be read or parsed changes nothing, is logged, and gives -1.
    // Without a file (or with an empty name) the colours are frozen in memory and, with
    // `save`, written to the file. 0 otherwise.
    int colors_arr(const QString &afilename, bool save);
    int colors_comp(QObject *acomp, const QString &afilename, bool save);

private:
    void setup_serializer(TXMLSerialize &s) const;
    template <typename Visit> void walk_list(Visit &&visit);
    QString component_file(const QString &afilename) const;
    QString colour_file(const QString &afilename) const;
};

// The fixed colour that a colour value becomes when a window's colours are frozen; false when
// the value is not one that freezing changes (then `value` is left as it was).
bool frozen_color(qint32 &value);

extern Txmlser *oxmlser;
