// What a saved registry state may name, and the steps that put it back over the current one:
// logic on the records alone, so that a journal from disk is checked before anything acts on it.
#include "registry_state.h"

#include <stdio.h>

#include <map>
#include <set>

namespace {

// The end-to-end tests remove and seed the mail-and-news trees, the registry tests make keys
// of their own below theirs, and the window tests name Wine's virtual desktops. Of the
// browser's key only the two values that the tests and acctapply write.
const wchar_t *const BrowserValues[] = {L"Start Page", L"Search Page", nullptr};
// PlanRestore works in this order. No entry lies within another, so a record belongs to one entry
// at most. CheckSavedState wants a root record for each entry, so a state saved before an entry
// was added here is refused afterwards.
const std::vector<TouchedKey> Touched = {
    {L"Software\\Microsoft\\Outlook Express", nullptr},
    {L"Software\\Microsoft\\Internet Account Manager", nullptr},
    {L"Software\\Microsoft\\Internet Explorer\\Main", BrowserValues},
    {L"Software\\AcctapplyTests", nullptr},
    {L"Software\\Wine\\Explorer\\Desktops", nullptr},
};

// Registry names compare without regard to case; the touched names are ASCII, so folding
// ASCII letters is enough to tell whether a name is one of them or below one.
std::wstring Folded(const std::wstring &text) {
    // The folded form also serves as the index in the sets and maps below, so each lookup there
    // must fold its name too; the records keep the original spelling for the steps.
    std::wstring folded = text;
    for (wchar_t &c : folded)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return folded;
}

bool SameKey(const std::wstring &a, const std::wstring &b) {
    return Folded(a) == Folded(b);
}

// True when key is root or a key below it.
bool AtOrBelow(const std::wstring &key, const std::wstring &root) {
    if (key.size() < root.size() || !SameKey(key.substr(0, root.size()), root))
        return false;
    // The character after the prefix decides: "Software\AcctapplyTests\A" is below
    // "Software\AcctapplyTests", while "Software\AcctapplyTests2" merely begins alike.
    return key.size() == root.size() || key[root.size()] == L'\\';
}

// Every part between backslashes is non-empty.
bool WellFormedKey(const std::wstring &key) {
    // ParentOf and AtOrBelow split names at backslashes and count on this; CheckSavedState applies
    // it to each record before anything else.
    if (key.empty() || key.front() == L'\\' || key.back() == L'\\')
        return false;
    return key.find(L"\\\\") == std::wstring::npos;
}

// Gives "" for a name without a backslash, which ends the climb in RemoveEmptyParents.
std::wstring ParentOf(const std::wstring &key) {
    const size_t slash = key.rfind(L'\\');
    return slash == std::wstring::npos ? L"" : key.substr(0, slash);
}

const TouchedKey *TouchedEntry(const std::wstring &key) {
    for (const TouchedKey &touched : Touched)
        if (SameKey(key, touched.key))
            return &touched;
    return nullptr;
}

// The tree that holds key, or nullptr.
const TouchedKey *TreeHolding(const std::wstring &key) {
    // Keys saved only for named values are passed over, so no tree record can lie at or below
    // them.
    for (const TouchedKey &touched : Touched)
        if (touched.values == nullptr && AtOrBelow(key, touched.key))
            return &touched;
    return nullptr;
}

// The value list ends with nullptr. A whole tree has no list at all, and the answer is then false.
bool NamesTouchedValue(const TouchedKey &touched, const std::wstring &name) {
    for (const wchar_t *const *value = touched.values; value && *value; ++value)
        if (SameKey(name, *value))
            return true;
    return false;
}

std::wstring Fault(const wchar_t *what, const RegRecord &record) {
    std::wstring text = std::wstring(what) + L": HKCU\\" + record.key;
    if (!record.name.empty())
        text += L" (\"" + record.name + L"\")";
    return text;
}

bool CheckRoot(const RegRecord &record, std::wstring *problem) {
    const TouchedKey *touched = TouchedEntry(record.key);
    // The kind must suit the entry: TreeRoot for a key saved whole, ValuesKey for one with named
    // values.
    if (touched == nullptr || (record.kind == TreeRoot) != (touched->values == nullptr)) {
        *problem = Fault(L"a key the tests do not touch", record);
        return false;
    }
    // For a missing key, name marks how far up RemoveEmptyParents may go, so it must be the key or
    // one above it. For "Software\Wine\Explorer\Desktops", "Software\Wine" passes and
    // "Software\Wi" does not.
    if (record.found ? !record.name.empty()
                     : !WellFormedKey(record.name) || !AtOrBelow(record.key, record.name)) {
        *problem = Fault(L"a missing key that is not a part of its key", record);
        return false;
    }
    return true;
}

// Here keys holds the TreeKey records that came earlier in the state, so the order of records
// matters: a key has to precede its values and the links directly below it.
bool CheckContent(const RegRecord &record, const std::set<std::wstring> &foundRoots,
                  const std::set<std::wstring> &keys, std::wstring *problem) {
    // found may be false here, meaning that the key existed without this value. If the key itself
    // was missing, no NamedValue record may stand for it.
    if (record.kind == NamedValue) {
        const TouchedKey *touched = TouchedEntry(record.key);
        if (touched == nullptr || touched->values == nullptr ||
            !NamesTouchedValue(*touched, record.name) || !foundRoots.count(Folded(touched->key))) {
            *problem = Fault(L"a value the tests do not write", record);
            return false;
        }
        return true;
    }
    if (record.kind == UnreadableKey) {
        *problem = Fault(L"a key that could not be read, which no saved state holds", record);
        return false;
    }
    // A tree that did not exist when saved can have no content, so its root must be among those
    // found.
    const TouchedKey *tree = TreeHolding(record.key);
    if (tree == nullptr || !foundRoots.count(Folded(tree->key))) {
        *problem = Fault(L"a key outside the trees the tests touch", record);
        return false;
    }
    if (record.kind == TreeValue && (!record.found || !keys.count(Folded(record.key)))) {
        *problem = Fault(L"a value of a key that was not saved", record);
        return false;
    }
    if (record.kind == TreeKey && (!record.found || !record.name.empty())) {
        *problem = Fault(L"a key record that names a value", record);
        return false;
    }
    // The target is UTF-16 text, hence a non-zero, even number of bytes. The link must lie below
    // the tree's root, and its parent must be an ordinary key saved earlier.
    if (record.kind == LinkKey &&
        (!record.found || !record.name.empty() || record.type != REG_LINK || record.data.empty() ||
         record.data.size() % 2 != 0 || SameKey(record.key, tree->key) ||
         !keys.count(Folded(ParentOf(record.key))))) {
        *problem = Fault(L"a link that is not a link below a saved key", record);
        return false;
    }
    return true;
}

// The records of one touched key: its root record, and the keys and values below it.
struct Part {
    // The pointers lead into the records of the state given to PartOf, which must outlive the Part
    // and stay unchanged meanwhile. root stays null when the state has no root record for the key.
    const RegRecord *root = nullptr;
    std::vector<const RegRecord *> keys;                // in the order saved: parents first
    std::map<std::wstring, const RegRecord *> keyIndex; // by folded name
    std::map<std::wstring, const RegRecord *> values;   // by folded key, NUL, folded name
    std::map<std::wstring, const RegRecord *> links;    // by folded name
    std::vector<std::wstring> unreadable;               // keys that could not be read
};

// The separator keeps the two names apart: without it, key "A" with value "BC" and key "AB" with
// value "C" would share an index.
std::wstring ValueIndex(const std::wstring &key, const std::wstring &name) {
    return Folded(key) + L'\n' + Folded(name);
}

Part PartOf(const SavedState &state, const TouchedKey &touched) {
    Part part;
    for (const RegRecord &record : state.records) {
        // A tree takes in everything below its key, whereas a key with named values takes only
        // records of exactly that key.
        const bool mine = touched.values == nullptr ? AtOrBelow(record.key, touched.key)
                                                    : SameKey(record.key, touched.key);
        if (!mine)
            continue;
        if (record.kind == TreeRoot || record.kind == ValuesKey) {
            part.root = &record;
        } else if (record.kind == UnreadableKey) {
            part.unreadable.push_back(record.key);
        } else if (record.kind == LinkKey) {
            part.links[Folded(record.key)] = &record;
        } else if (record.kind == TreeKey) {
            part.keys.push_back(&record);
            part.keyIndex[Folded(record.key)] = &record;
        } else {
            // Both TreeValue and NamedValue come here; which of them a part holds follows from the
            // kind of its touched key.
            part.values[ValueIndex(record.key, record.name)] = &record;
        }
    }
    return part;
}

// A step with no value details; callers that set or delete a value or make a link fill in the
// types and bytes.
RegChange Step(ChangeKind kind, const std::wstring &key, const std::wstring &name = L"") {
    return RegChange{kind, key, name, false, 0, 0, {}, {}};
}

// The keys from the parent of key up to outermost (which did not exist when saved) that
// exist now, innermost first: each goes if it is empty.
void RemoveEmptyParents(const std::wstring &key, const std::wstring &outermost,
                        const std::wstring &missingNow, std::vector<RegChange> *changes) {
    // With key "Software\Wine\Explorer\Desktops" and outermost "Software\Wine", this visits
    // "Software\Wine\Explorer", then "Software\Wine", and stops at "Software". Inner keys come
    // first because an outer one is empty only once they are gone.
    for (std::wstring parent = ParentOf(key); !parent.empty() && AtOrBelow(parent, outermost);
         parent = ParentOf(parent)) {
        // missingNow is the outermost key missing at present, or "" if none is. Keys at or below
        // it need no step.
        if (missingNow.empty() || !AtOrBelow(parent, missingNow))
            changes->push_back(Step(RemoveIfEmpty, parent));
    }
}

// A value with the saved type and bytes gets no step. now may be nullptr, for a value with no
// record in the current state.
void PutValue(const RegRecord &then, const RegRecord *now, std::vector<RegChange> *changes) {
    if (now != nullptr && now->found && now->type == then.type && now->data == then.data)
        return;
    RegChange change = Step(SetValueChange, then.key, then.name);
    change.typeThen = then.type;
    change.then = then.data;
    if (now != nullptr && now->found) {
        change.hadNow = true;
        change.typeNow = now->type;
        change.now = now->data;
    }
    changes->push_back(change);
}

// Only for a value that exists now: its present type and bytes are kept in the step so that
// DescribeChange can show what would be lost.
RegChange Removal(const RegRecord &now) {
    RegChange change = Step(DeleteValueChange, now.key, now.name);
    change.hadNow = true;
    change.typeNow = now.type;
    change.now = now.data;
    return change;
}

// The order of steps matters: wrong links and new keys go first, which clears their names; then
// missing keys and links are made, and values are set last, when their keys are there.
void PlanTree(const Part &saved, const Part &now, std::vector<RegChange> *changes) {
    const std::wstring &root = saved.root->key;
    // The tree did not exist when saved, so it goes whole, followed by those keys above it that
    // were missing too, each if empty.
    if (!saved.root->found) {
        if (now.root->found)
            changes->push_back(Step(DeleteTreeChange, root));
        RemoveEmptyParents(root, saved.root->name, now.root->found ? L"" : now.root->name, changes);
        return;
    }
    // Links that are not the saved ones go first, as links: a step below would otherwise
    // reach through one into its target.
    for (const auto &link : now.links) {
        const auto saved_link = saved.links.find(link.first);
        const bool same =
            saved_link != saved.links.end() && saved_link->second->data == link.second->data;
        // A wrong link goes if its name was saved as a link or a key, or if its parent was saved.
        // Otherwise it lies in a key made since, and goes with that key's tree.
        if (!same && (saved_link != saved.links.end() || saved.keyIndex.count(link.first) ||
                      saved.keyIndex.count(Folded(ParentOf(link.second->key)))))
            changes->push_back(Step(DeleteLinkChange, link.second->key));
    }
    // Keys made since go, the outermost of each; what existed stays, with its security.
    for (const RegRecord *key : now.keys)
        if (!saved.keyIndex.count(Folded(key->key)) &&
            saved.keyIndex.count(Folded(ParentOf(key->key))))
            changes->push_back(Step(DeleteTreeChange, key->key));
    // The saved order puts parents before children, so each key is made in one that is already
    // there. A key replaced by a link counts as missing here, since links are indexed apart.
    for (const RegRecord *key : saved.keys)
        if (!now.keyIndex.count(Folded(key->key)))
            changes->push_back(Step(CreateKeyChange, key->key));
    // If an ordinary key now stands in a link's place, the loop over the current keys has already
    // planned its deletion, because saved.keyIndex holds no links.
    for (const auto &link : saved.links) {
        const auto there = now.links.find(link.first);
        if (there != now.links.end() && there->second->data == link.second->data)
            continue;
        RegChange change = Step(CreateLinkChange, link.second->key);
        change.typeThen = REG_LINK;
        change.then = link.second->data;
        changes->push_back(change);
    }
    // Values in keys that were not saved need no step of their own: they go with the tree that
    // holds them.
    for (const auto &value : now.values)
        if (!saved.values.count(value.first) && saved.keyIndex.count(Folded(value.second->key)))
            changes->push_back(Removal(*value.second));
    // A key that is made anew has no current values, so all its saved ones are set here.
    for (const auto &value : saved.values) {
        const auto there = now.values.find(value.first);
        PutValue(*value.second, there == now.values.end() ? nullptr : there->second, changes);
    }
}

void PlanNamedValues(const Part &saved, const Part &now, std::vector<RegChange> *changes) {
    // A record with found false also calls for work: if the value exists now, it is deleted.
    for (const auto &value : saved.values) {
        const auto there = now.values.find(value.first);
        const RegRecord *current = there == now.values.end() ? nullptr : there->second;
        if (value.second->found)
            PutValue(*value.second, current, changes);
        else if (current != nullptr && current->found)
            changes->push_back(Removal(*current));
    }
    // CheckSavedState allows no NamedValue record for a missing key, so the loop above had nothing
    // to do and the deletions come from the current records. The key is removed only if empty, as
    // it may hold values other than the named ones.
    if (!saved.root->found) {
        // The key itself did not exist: the values above go, then the key if nothing else is
        // in it, then the keys above it that did not exist either.
        for (const auto &value : now.values)
            if (value.second->found && !saved.values.count(value.first))
                changes->push_back(Removal(*value.second));
        // (a name one level below, so that the key itself is the first to go if empty)
        RemoveEmptyParents(saved.root->key + L"\\x", saved.root->name,
                           now.root->found ? L"" : now.root->name, changes);
    }
}

// Shows at most the given number of bytes: 01 ff with most = 1 gives "01 ...".
std::wstring Hex(const std::string &bytes, size_t most) {
    std::wstring text;
    for (size_t i = 0; i < bytes.size() && i < most; ++i) {
        wchar_t pair[4];
        swprintf(pair, 4, L"%02x", static_cast<unsigned char>(bytes[i]));
        text += (i == 0 ? L"" : L" ") + std::wstring(pair);
    }
    return bytes.size() > most ? text + L" ..." : text;
}

std::wstring Shown(bool there, DWORD type, const std::string &bytes) {
    if (!there)
        return L"(none)";
    // Text with an odd number of bytes can't be whole UTF-16 units, so it falls through to the
    // hexadecimal form.
    if ((type == REG_SZ || type == REG_EXPAND_SZ || type == REG_LINK) && bytes.size() % 2 == 0) {
        std::wstring text;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                                static_cast<unsigned char>(bytes[i + 1]) << 8));
        // Stored strings usually include their terminating NUL, which is dropped from the display
        // only; the comparison in PutValue still sees it.
        while (!text.empty() && text.back() == L'\0')
            text.pop_back();
        return text.size() > 60 ? L"\"" + text.substr(0, 60) + L"...\"" : L"\"" + text + L"\"";
    }
    if (type == REG_DWORD && bytes.size() == 4) {
        unsigned long number = 0;
        // The bytes are little-endian, so the loop starts at the highest: 10 00 00 00 is shown as
        // 16.
        for (int i = 3; i >= 0; --i)
            number = number << 8 | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
        wchar_t text[16];
        swprintf(text, 16, L"%lu", number);
        return text;
    }
    return L"[" + Hex(bytes, 16) + L"]";
}

} // namespace

const std::vector<TouchedKey> &TouchedKeys() {
    return Touched;
}

// Works in two passes: the first settles which touched keys existed, so that the second can judge
// contents wherever the root records stand.
bool CheckSavedState(const SavedState &state, std::wstring *problem) {
    std::set<std::wstring> roots, foundRoots, keys;
    for (const RegRecord &record : state.records) {
        if (!WellFormedKey(record.key)) {
            *problem = Fault(L"a key name with an empty part", record);
            return false;
        }
        if (record.kind != TreeRoot && record.kind != ValuesKey)
            continue;
        if (!CheckRoot(record, problem))
            return false;
        // The folded name is what counts, so two spellings that differ in ASCII case are one key
        // named twice.
        if (!roots.insert(Folded(record.key)).second) {
            *problem = Fault(L"a key named twice", record);
            return false;
        }
        if (record.found)
            foundRoots.insert(Folded(record.key));
    }
    // CheckRoot admitted only touched keys and none came twice, so equal counts mean that each
    // touched key is present.
    if (roots.size() != Touched.size()) {
        *problem = L"not every key that the tests touch";
        return false;
    }
    for (const RegRecord &record : state.records) {
        if (record.kind == TreeRoot || record.kind == ValuesKey)
            continue;
        if (!CheckContent(record, foundRoots, keys, problem))
            return false;
        // Added only after its own check, so that the records that follow can rely on this key as
        // a parent.
        if (record.kind == TreeKey)
            keys.insert(Folded(record.key));
    }
    return true;
}

std::vector<RegChange> PlanRestore(const SavedState &saved, const SavedState &now) {
    std::vector<RegChange> changes;
    for (const TouchedKey &touched : Touched) {
        // Both parts point into saved and now, which the caller keeps alive during the call; the
        // steps copy what they need.
        const Part was = PartOf(saved, touched), is = PartOf(now, touched);
        std::vector<RegChange> part;
        if (was.root != nullptr && is.root != nullptr) { // CheckSavedState refuses no root
            if (touched.values == nullptr)
                PlanTree(was, is, &part);
            else
                PlanNamedValues(was, is, &part);
        }
        // What could not be read now is left as it is; the rest goes on.
        for (const RegChange &change : part) {
            // A step is dropped when its key is at or below an unreadable one: what was not read
            // would look missing, and the plan would try to make it again.
            bool below = false;
            for (const std::wstring &key : is.unreadable)
                below = below || AtOrBelow(change.key, key);
            if (!below)
                changes.push_back(change);
        }
        // These carry the gaps into the plan, where DescribeChange can name them and ApplyChanges
        // counts them as not done.
        for (const std::wstring &key : is.unreadable)
            changes.push_back(Step(NotReadable, key));
    }
    return changes;
}

std::wstring DescribeChange(const RegChange &change) {
    const std::wstring key = L"HKCU\\" + change.key;
    switch (change.kind) {
    case SetValueChange:
        // If the value does not exist now, hadNow is false and the line reads "now (none)".
        return key + L"  \"" + change.name + L"\"  now " +
               Shown(change.hadNow, change.typeNow, change.now) + L", then " +
               Shown(true, change.typeThen, change.then);
    case DeleteValueChange:
        return key + L"  \"" + change.name + L"\"  now " + Shown(true, change.typeNow, change.now) +
               L", then (none)";
    case CreateKeyChange:
        return key + L"  the key: now (none), then there (made anew)";
    case DeleteTreeChange:
        return key + L"  the key and all below it: now there, then (none)";
    case RemoveIfEmpty:
        return key + L"  the key, if nothing is in it: then (none)";
    case CreateLinkChange:
        // The saved target goes through the text form of Shown, so it appears as a quoted path and
        // is cut after 60 characters.
        return key + L"  the link: then a link to " + Shown(true, REG_LINK, change.then) +
               L" (made anew, its target untouched)";
    case DeleteLinkChange:
        return key + L"  the link: now there, then (none) (the link goes, its target stays)";
    case NotReadable:
        return key + L"  could not be read now: left as it is";
    }
    // Reached only for a kind outside the enum. The switch has no default, so a compiler that
    // warns about unhandled enumerators can point out a new kind.
    return key;
}

std::vector<std::wstring> TouchedKeyNames() {
    std::vector<std::wstring> names;
    for (const TouchedKey &touched : Touched) {
        std::wstring name = L"HKCU\\" + std::wstring(touched.key);
        // The first name follows a colon and later ones a comma, as in Main: "Start Page", "Search
        // Page". A key saved whole has no list and stands alone.
        for (const wchar_t *const *value = touched.values; value && *value; ++value)
            name += std::wstring(value == touched.values ? L": \"" : L", \"") + *value + L"\"";
        names.push_back(name);
    }
    return names;
}
