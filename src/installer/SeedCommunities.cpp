// The caste list offered by the student window, with each caste's community category.
#include "installer/Seeds.h"

#include "db/Sql.h"

#include <iterator>

namespace vx::install {

namespace {
// The names are stored exactly as spelled here. Keep the comma after each one: neighbouring
// literals without it join silently, so "Ajila" and "Arunthathiyar" would become the single name
// AjilaArunthathiyar.
const char* const kSC[] = {
    "Adi Andhra", "Adi Dravida", "Adi Karnataka", "Ajila", "Arunthathiyar", "Baira", "Bakuda", "Bandi",
    "Bellara", "Chakkiliyan", "Chalavadi", "Chamar", "Muchi", "Chandala", "Cheruman", "Devendrakulathan",
    "Dom", "Dombara", "Paidi", "Pane", "Domban", "Godagali", "Godda", "Gosangi", "Holeya", "Jaggali",
    "Jambuvulu", "Kadaiyan", "Kalladi", "Karimpalan", "Koliyan", "Koosa", "Kudumban", "KuravanSidhanar",
    "Madari", "Madiga", "Maila", "Mala", "Mavilan", "Moger", "Mundala", "Nalakeyava", "Nayadi", "Pagadai",
    "Pallan", "Palluvan", "Pambada", "Panchama", "Pannadi", "Panniandi", "Paraiyan", "Parayan", "Sambavar",
    "Pulayan", "Cheramar", "Puthirai Vannan", "Raneyar", "Samagara", "Samban", "Sapari", "Semman", "Thoti",
    "Tiruvalluvar", "Vallon", "Valluvan", "Vathiriyan", "Velen", "Vettiyan",
};
// The 40 names here are inserted after those of kSC, because kCategories sets the order of the
// lists and each list keeps its own order.
const char* const kST[] = {
    "Adiyan", "Aranadan", "Eravallan", "Irular", "Kadar", "Kammara", "Kanikaran", "Kanikkar", "Kaniyan",
    "Kanyan", "Kattunayakan", "KochuVelan", "KondaKapus", "Kondareddis", "Koraga", "Kota", "Kudiya",
    "Kurichchan", "Kurumans", "Kurumbas", "Madugar", "MahaMalasar", "MalaiArayan", "MalaiPandaram",
    "MalaiVedan", "Malakkuravan", "Malasar", "Malayali", "Malayekandi", "Mannan", "Melakudi", "Muduvan",
    "Muthuvan", "Palleyan", "Palliyan", "Palliyar", "Paniyan", "Sholaga", "Toda", "Uraly",
};
// A name may stand in more than one list: Boyar is also in kMBC, Chakkala and Servai are also in
// kDC. Each occurrence gets a row of its own, such as Boyar with BC and Boyar with MBC, so a name
// alone does not identify a row.
const char* const kBC[] = {
    "Agamudayarincludingor", "ThuluvaVellala", "ThozhuVellala", "AgaramVellanChettiar", "Alwar", "Alavar",
    "Azhavar", "Servai", "Nulayar", "ArchakaraiVellala", "Aryavathi", "AyiraVaisyar", "Badagar", "Billava",
    "Bondil", "Boyas", "Pedda", "Boyar", "Oddars", "Kaloddars", "NellorepetOddars", "SooramariOddars",
    "Chakkala", "Chavalakarar", "Chettu", "Chowdry", "Devangar", "Sedar", "Enadi", "Gangavar", "Gounder",
    "Hegde", "Idiga", "IllathuPillaimar", "Illuvar", "Ezhuvar", "Illathar", "Jhetty", "Kabbera", "Kaikolar",
    "Sengunthar", "Kalingi", "KallarKulaThondaman", "KalveliGounder", "Kambar", "Kani", "KaniyarPanikkar",
    "Kanisu", "KaniyalaVellalar", "KannadiyaNaidu", "KarpooraChettiar", "KasukkaraChettiar", "Katesar",
    "Pattamkatti", "Kavuthiyar", "KeralaMudali", "Kharvi", "Khatri", "KonguVaishnava", "KoppalaVelama",
    "Koteyar", "KudikaraVellalar", "KugaVellalar", "Kunchidigar", "Lambadi", "Lingayat", "Jangama",
    "Malayar", "Male", "Maniagar", "Moondru mandai Embathunalu UrSozhia Vellalar", "Mooppan", "Muthuraja",
    "Muthuracha", "Muttiriyar", "Mutharaiyar", "Nadar", "Gramani", "ChiristianGramani", "ChristianShanar",
    "ChiristianNadar", "Shanar", "Nagaram", "NangudiVellalar", "Odiya", "OottruvalanattuVellalar",
    "OPSVellalar", "Ovachar", "PaiyurKottaVellalar", "Pamulu", "Omitted", "PannirandamChettiar",
    "UthamaChettiar", "Perike", "PerikeBalija", "PodikaraVellalar", "PooluvaGounder", "Poraya", "Pulluvar",
    "Pooluvar", "Pusala", "Reddy", "Ganjam", "Salivagana", "Saliyar", "Adhaviyar", "Pattariyar",
    "Pattusaliyar", "Padmasaliyar", "Savalakkarar", "Senaithalaivar", "Illaivaniar", "Senaikudiyar",
    "Sourashtra", "Patnulkarar", "Srisayar", "SundaramChetty", "ThogattaVeerakshatriya", "TholuvaNaicker",
    "VetalakaraNaicker", "Thoriyar", "Ukkirakula Kshatriya Naicker", "Uppara", "Sagara", "Uppillia",
    "UrikkaraNayakkar", "Vallambar", "Valmiki", "Vania Chettiar", "Velar", "VellanChettiar", "Yavana",
    "Yerukula", "Orphansand", "Destitutechildren", "SerakulaVellalar", "VirakodiVellala",
    "Vallanattu Chettiar", "APandiyaVellalar", "Dommars",
};
// These 9 names add 9 rows and 18 bound values to the insert.
const char* const kBCM[] = {
    "Ansar", "Dekkani Muslims", "Dudekula", "Labbais", "Rowthar", "Marakayar", "Mapilla", "Sheik", "Syed",
};
// Nothing merges similar spellings: Oddar here and Oddars in kBC and kDC are different names and
// give separate rows.
const char* const kMBC[] = {
    "Ambalakarar", "Andipandaram", "Bestha", "Siviar", "Boyar", "Oddar", "Dasari", "Dommara", "Eravallar",
    "Isaivellalar", "Jambuvanodai", "Jangam", "Jogi", "Kongu Chettiar", "Koracha", "Kunnuvar Mannadi",
    "Kurumba", "Kuruhini Chetty", "Maruthuvar", "Pronopakari", "Velakatalanair", "Mangala", "Navithar",
    "Velakattalavar", "Mond Golla", "Moundadan Chetty", "Mahendra", "Medara", "Mutlakampatti", "Narikoravar",
    "Nokkar", "Vanniakula Kshatriya", "Paravar", "Meenavar", "Mukkuvar or", "Mukayar",
    "Punnan Vettuva Gounder", "Pannayar", "Sathatha Srivaishnava", "Sozhia Chetty", "Telugupatty Chetty",
    "Thottia Naicker", "Thondaman", "Valaiyar", "Vannar", "Vettaikarar", "Vettuva Gounder", "Yogeeswarar",
};
// Ambalakarar, Mutlakampatti, Vettaikarar and Vettuva Gounder are also in kMBC, and each is
// inserted once for either category.
const char* const kDC[] = {
    "Attur Kilnad Koravars", "Attur Melnad Koravars", "Appanad Kondayam kottai Maravar", "Ambalakarar",
    "Ambalakkarar", "Boyas", "Battu Turkas", "CK Koravars", "Chakkala", "Changyampudi Koravars",
    "Chettinad Valayars", "Dombs", "Dobba Koravars", "Donga Boya", "Donga UrKorachas", "Devagudi Talayaris",
    "Dobbai Korachas", "Dabi Koravars", "Donga Dasaris", "Gorrela Dodda Boya", "Gudu Dasaris",
    "Gandarvakottai Koravars", "Gandarvakottai Kallars", "Inji Koravars", "Jogis", "Jambavanodai", "Kaladis",
    "Kal Oddars", "Koravars", "Kalinji Dabikoravars", "Kootappal Kallars", "Kala Koravars",
    "Kalavathila Boyas", "Kepmaris", "Maravars", "Monda Koravars", "Monda Golla", "Mutlakampatti", "Nokkars",
    "Nellorepet Oddars", "Oddars", "Pedda Boyas", "Ponnai Koravars (", "Piramalai Kallars",
    "Peria Suriyur Kallars", "Padayachi", "Punnan Vettuva Gounder", "Servai", "Salem Melnad Koravars",
    "Salem Uppu Koravars", "Sakkaraithamadai Koravars", "Saranga Palli Koravars", "Sooramari Oddars",
    "Sembanad Maravars", "Thalli Koravars", "Telungapattti Chettis", "Thottia Naickers",
    "Thogamalai Koravars", "Uppukoravars or", "Settipalli Koravars", "Urali Gounders",
    "Wayalpad or Nawalpeta Korachas", "Vaduvarpatti Koravars", "Valayars", "Vettaikarar",
    "Vetta Koravars (Salem and Namakkal Districts)", "Varaganeri Koravars", "Vettuva Gounder",
};

// Ties a category code to its list of names. The pointer does not know how long the list is, so
// the count travels with it; the struct owns nothing and points at the constant arrays above.
struct Category {
    const char* code;
    const char* const* names;
    int count;
};

// std::size works here because the arrays are still visible as arrays, so adding a name needs no
// change to a count. A new list, however, is inserted only once it has an entry in this table.
const Category kCategories[] = {
    {"SC", kSC, int(std::size(kSC))},    {"ST", kST, int(std::size(kST))},
    {"BC", kBC, int(std::size(kBC))},    {"BCM", kBCM, int(std::size(kBCM))},
    {"MBC", kMBC, int(std::size(kMBC))}, {"DC", kDC, int(std::size(kDC))},
};
} // namespace

// Fills an empty Castemaster with every name of every category in one insert, and does nothing
// when the table already has a row.
void SeedCommunities(QSqlDatabase db)
{
    // A single row of any content is enough to stop here. That keeps a second run from doubling
    // the list and leaves existing entries alone, but it also means that a name added above
    // reaches only databases whose table is still empty.
    if (queryValue(db, QStringLiteral("select 1 from Castemaster limit 1")).isValid())
        return;
    // The two lists grow in step: each name adds one "(?, ?)" to rows and two entries to values,
    // name first and code second. The binding is by position, so a change to one needs the same
    // change to the other.
    QStringList rows;
    QVariantList values;
    for (const Category& c : kCategories) {
        for (int i = 0; i < c.count; ++i) {
            rows << QStringLiteral("(?, ?)");
            // Latin-1 turns each byte into one character, so names must stay within that set; a
            // letter saved as two UTF-8 bytes would come out as two characters.
            values << QString::fromLatin1(c.names[i]) << QString::fromLatin1(c.code);
        }
    }
    // Comname receives the name and CasteName the category code, as in Ansar and BCM. Being one
    // statement, it stores all rows or none, so a failure leaves the table empty and the next run
    // can try again.
    execQuery(db, QStringLiteral("insert into Castemaster (Comname, CasteName) values ") + rows.join(QStringLiteral(", ")),
              values);
}

} // namespace vx::install
