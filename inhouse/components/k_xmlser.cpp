/*
 * Saves and loads components with TXMLSerialize, using files resolved from the configured folders,
 * the settings store's folders or the program folder. A caller fills comparr through clear_arr and
 * add_arr, or uses a _comp wrapper that does it. Save_arr and load_arr then walk each listed
 * component and the owned controls beneath it. colors_arr visits only the listed components
 * themselves, and it hooks the serializer's callbacks so that only colour properties take part and
 * system colours pass through frozen_table.
 */
#include "k_xmlser.h"

#include "k_XMLSerialize.h"
#include "owner_list.h"
#include "qu_oreg.h"
#include "tcolor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QSaveFile>
#include <QWidget>
#include <array>

Txmlser *oxmlser = nullptr;

namespace {

// What freezing does to a colour value: the first row whose value matches decides. A row
// that keeps the style's colour becomes the fixed colour that stands for it everywhere.
struct frozen_row
{
    TColor value;
    TColor becomes; // clNone: the fixed colour that `value` stands for
};

// frozen_color searches this table front to back. Since std::array zero-fills missing
// initializers, the size must equal the number of rows given.
constexpr std::array<frozen_row, 31> frozen_table = {{
    {cl3DDkShadow, clNone},
    {cl3DLight, 14474460},
    {clActiveBorder, clNone},
    {clBtnFace, 15329769},
    {clBtnHighlight, clNone},
    {clBtnShadow, 8421504},
    {clBtnText, clNone},
    {clCaptionText, clNone},
    {clGrayText, clNone},
    {clHighlight, clNone},
    {clHighlightText, clNone},
    {clInactiveBorder, clNone},
    {clInactiveCaption, clNone},
    {clInactiveCaptionText, clNone},
    {clInfoBk, clNone},
    {clInfoText, clNone},
    {clMenu, clNone},
    {clMenuText, clNone},
    {clScrollBar, clNone},
    {clWindow, clNone},
    {clWindowFrame, clNone},
    {clWindowText, clNone},
    {clGray, 10526880},
    {clMedGray, 10526880},
    {clSilver, clNone},
    {clGray, clNone},     // never decides: clGray matched above
    {clSilver, 15132390}, // never decides: clSilver matched above
    {clMoneyGreen, clNone},
    {clSkyBlue, clNone},
    {clCream, 15132390},
    {clWhite, clNone},
}};

bool is_color_property(const QObject *object, const QString &name)
{
    const QMetaObject *mo = object->metaObject();
    // A name not declared on the object's class gives index -1 and so false. Only properties whose
    // declared type is exactly TColor count, not int properties that happen to hold colours.
    const int index = mo->indexOfProperty(name.toLatin1().constData());
    return index >= 0 && mo->property(index).metaType() == QMetaType::fromType<TColor>();
}

bool is_window(const QObject *object)
{
    // A non-widget object is never a window.
    return object->isWidgetType() && static_cast<const QWidget *>(object)->isWindow();
}

// Whether `control` lies below `comp` in the parent tree before reaching `owner`.
bool is_below(const QObject *control, const QObject *comp, const QObject *owner)
{
    // The search starts at the parent, so a control is never below itself. Meeting owner first
    // ends the search with false, so a comp above the owner never counts.
    for (const QObject *p = control->parent(); p; p = p->parent()) {
        if (p == owner)
            return false;
        if (p == comp)
            return true;
    }
    return false;
}

// A colour file may hold anything: only Integer elements are kept, so that nothing but numbers
// (and, checked when each is applied, only those of colour properties) reaches a component.
void keep_integer_properties(xs_node *root)
{
    // Depth-first with an explicit stack, so deep files need no recursion.
    std::vector<xs_node *> pending{root};
    while (!pending.empty()) {
        xs_node *node = pending.back();
        pending.pop_back();
        // Matching property elements are removed together with everything under them, before the
        // walk descends, so their children are never visited.
        node->remove_children_if([](const xs_node &child) {
            return child.kind() == xs_node::element && child.name() == QLatin1String("property") &&
                   child.attribute(QStringLiteral("type"))
                           .compare(QLatin1String("Integer"), Qt::CaseInsensitive) != 0;
        });
        for (const auto &child : node->children())
            if (child->kind() == xs_node::element)
                pending.push_back(child.get());
    }
}

bool write_file(const QString &name, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces name only on commit(). Destroying it
    // uncommitted discards the temporary, so after any failed step the old file is left as it was.
    QSaveFile file(name);
    // commit() does not see an error of the buffered write (a full disk): flush first.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
        file.commit())
        return true;
    qWarning("Cannot write %s: %s", qPrintable(name), qPrintable(file.errorString()));
    return false;
}

QString folder_or_program_folder(const QString &folder)
{
    // An empty folder stands for the executable's folder.
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

} // namespace

bool frozen_color(qint32 &value)
{
    // The first matching row sets the value, either to its fixed colour or, when becomes is
    // clNone, to color_to_rgb of the matched colour. For example, clBtnFace becomes 15329769.
    for (const frozen_row &row : frozen_table) {
        if (row.value.value != value)
            continue;
        value = row.becomes == clNone ? color_to_rgb(row.value) : row.becomes;
        return true;
    }
    return false;
}

Txmlser::Txmlser(QObject *AOwner) : QObject(AOwner) {}

void Txmlser::clear_arr()
{
    comparr.clear();
    // compol mirrors the list size; any code that changes comparr directly must keep it in step.
    compol = 0;
}

void Txmlser::add_arr(QObject *acomp, bool aselber)
{
    // Duplicates are not checked: a component added twice is visited twice.
    comparr.push_back({aselber, acomp});
    compol = static_cast<int>(comparr.size());
}

void Txmlser::setup_serializer(TXMLSerialize &s) const
{
    // Every operation uses the same options, so files written by Save_arr are read back the same
    // way by load_arr.
    s.SpecialClasses = {TXMLSerialize::scTStrings, TXMLSerialize::scTCollection,
                        TXMLSerialize::scTBitmap};
    s.XMLSettings().setWellFormated(true);
    s.StorageOptions = {TXMLSerialize::soIncludeObjectLinks, TXMLSerialize::soSortProperties,
                        TXMLSerialize::soIgnoreSetPropertyError, TXMLSerialize::soStoreParentInfo};
}

// Windows whole; other components themselves when listed so, then the controls that their
// owner owns and that lie below them, each under its own guard.
template <typename Visit> void Txmlser::walk_list(Visit &&visit)
{
    for (const comp_rec &entry : comparr) {
        QObject *comp = entry.comp;
        // A QPointer becomes null when its object is destroyed, so components deleted after being
        // listed are skipped.
        if (!comp)
            continue;
        // A window is visited once as a whole: selber does not apply, and its owned controls are
        // not walked separately.
        if (is_window(comp)) {
            visit(comp);
            continue;
        }
        if (entry.selber)
            visit(comp);
        QObject *owner = owner_of(comp);
        if (!owner)
            continue;
        for (QObject *control : owned_components(owner)) {
            // Only widgets in the owner's component list that sit under comp in the parent tree
            // are visited.
            if (!control->isWidgetType() || !is_below(control, comp, owner))
                continue;
            // Only std::exception is caught, and only here; an exception from visiting the listed
            // component itself goes to the caller.
            try {
                visit(control);
            } catch (const std::exception &) {
                // a related control that cannot be handled is passed over
            }
        }
    }
}

QString Txmlser::component_file(const QString &afilename) const
{
    QString name = afilename;
    // Only a name with no suffix gets one: "panel" becomes "panel.xml", while "panel.cfg" stays as
    // it is.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".xml");
    // The first non-empty folder wins: data_folder, then oreg.datapath, then the program folder.
    // An absolute name passes through filePath unchanged.
    const QString folder = data_folder.isEmpty() ? oreg.datapath : data_folder;
    return QDir(folder_or_program_folder(folder)).filePath(name);
}

QString Txmlser::colour_file(const QString &afilename) const
{
    // An empty name gives an empty path, which colors_arr treats as having no file.
    if (afilename.isEmpty())
        return {};
    const QString folder = settings_folder.isEmpty() ? oreg.qinipath : settings_folder;
    return QDir(folder_or_program_folder(folder)).filePath(afilename);
}

int Txmlser::Save_arr(const QString &afilename)
{
    const QString name = component_file(afilename);
    TXMLSerialize s;
    setup_serializer(s);
    walk_list([&](QObject *c) { s.SaveComponent(c, c->objectName()); });
    // The bytes are taken only after every component has been visited, so if a listed component
    // throws, nothing is written.
    return write_file(name, s.XMLBytes()) ? 0 : -1;
}

int Txmlser::load_arr(const QString &afilename)
{
    QFile file(component_file(afilename));
    // A missing file gives -1 without a log entry; a file that exists but cannot be opened is
    // logged.
    if (!file.exists())
        return -1;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Cannot read %s: %s", qPrintable(file.fileName()), qPrintable(file.errorString()));
        return -1;
    }
    TXMLSerialize s;
    setup_serializer(s);
    // The whole text is parsed here, before any LoadComponent call.
    s.setXMLBytes(file.readAll());
    walk_list([&](QObject *c) { s.LoadComponent(c, c->objectName()); });
    return 0;
}

int Txmlser::Save_comp(QObject *acomp, const QString &afilename, bool aselber)
{
    clear_arr();
    add_arr(acomp, aselber);
    // A null acomp leaves one null entry in the list, which walk_list skips.
    return Save_arr(afilename.isEmpty() && acomp ? acomp->objectName() : afilename);
}

int Txmlser::load_comp(QObject *acomp, const QString &afilename)
{
    clear_arr();
    // Loading always includes the component itself, whatever selber was used when it was saved.
    add_arr(acomp, true);
    return load_arr(afilename.isEmpty() && acomp ? acomp->objectName() : afilename);
}

int Txmlser::colors_arr(const QString &afilename, bool save)
{
    TXMLSerialize s;
    setup_serializer(s);
    // Only colour properties take part, in both directions.
    std::vector<QObject *> saving;
    // Start and end calls nest per object, so the back of saving is the object whose properties
    // are being written. Oncheckcolor relies on this because it receives only the property name.
    s.OnStartObjectSave = [&](TXMLSerialize *, QObject *object, const QString &, xs_node *,
                              bool &) { saving.push_back(object); };
    s.OnEndObjectSave = [&](TXMLSerialize *, QObject *, const QString &, xs_node *) {
        saving.pop_back();
    };
    // The value goes through frozen_color only for a colour property of the object being saved.
    s.Oncheckcolor = [&](QVariant &value, const QString &name, bool &found) {
        found = !saving.empty() && is_color_property(saving.back(), name);
        if (!found)
            return;
        qint32 v = value.toInt();
        if (frozen_color(v))
            value = v;
    };
    // When loading, the object is passed directly, so no stack is needed; any property that is not
    // a colour is skipped.
    s.OnStartPropertyLoad = [](TXMLSerialize *, QObject *object, const QString &,
                               const QString &property, xs_node *,
                               bool &skip) { skip = !is_color_property(object, property); };

    const QString name = colour_file(afilename);
    if (!name.isEmpty() && QFileInfo::exists(name)) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("Colour file %s not read: %s", qPrintable(name),
                     qPrintable(file.errorString()));
            return -1;
        }
        try {
            s.setXMLBytes(file.readAll());
            // Filtering comes after parsing and before any component is touched, so only Integer
            // properties reach the colour check in OnStartPropertyLoad.
            keep_integer_properties(s.XMLData().root());
            // Only the listed components themselves are used here, whatever selber says, not the
            // controls that walk_list would add.
            for (const comp_rec &entry : comparr)
                if (entry.comp)
                    s.LoadComponent(entry.comp, entry.comp->objectName());
        } catch (const std::exception &e) {
            qWarning("Colour file %s not applied: %s", qPrintable(name), e.what());
            return -1;
        }
        return 0;
    }

    // A round trip through the same serializer: saving writes the frozen values and loading sets
    // them back, so each component now holds fixed colours in place of system ones.
    for (const comp_rec &entry : comparr) {
        if (!entry.comp)
            continue;
        s.SaveComponent(entry.comp, entry.comp->objectName());
        s.LoadComponent(entry.comp, entry.comp->objectName());
    }
    // This is reached with a non-empty name only when that file does not exist yet, so save
    // creates it and never overwrites one.
    if (save && !name.isEmpty())
        return write_file(name, s.XMLBytes()) ? 0 : -1;
    return 0;
}

int Txmlser::colors_comp(QObject *acomp, const QString &afilename, bool save)
{
    clear_arr();
    add_arr(acomp, true);
    return colors_arr(afilename, save);
}
