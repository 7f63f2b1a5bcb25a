/*
 * Turns folders of drawings, recipes, layouts and SQL into res files in two phases. Planner first
 * walks the source folders on one thread and fills a Plan with jobs, errors and the names the run
 * will produce. Worker threads then take jobs from a shared counter, run the job's check, skip
 * what is up to date and build the rest in a private Stage, committed at the end. Once the threads
 * are joined, outputs that lost their claim are deleted and the results reported. Checks read
 * plan.produced without a lock, so nothing may add to it after the workers start.
 */
#include "Generator.h"

#include "Database.h"
#include "Fonts.h"
#include "Image.h"
#include "SpriteSheet.h"
#include "Validate.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>

#if __has_include("sound/Synth.h")
#include "sound/Synth.h"
#define ASSETGEN_HAS_SOUND 1
#else
#define ASSETGEN_HAS_SOUND 0
#endif

namespace assetgen {

namespace {

// Both live inside the res folder. That puts staged files beside their targets, since a rename
// cannot cross filesystems.
const char* const kTempDir = ".assetgen-tmp";
const char* const kManifest = ".assetgen-manifest";

// Collects a job's outputs under temporary names and moves them into place only when all are made,
// so a failure leaves the res folder as it was.
class Stage {
public:
    // A killed run may have left files under the same name; cleared here, they cannot pass for
    // fresh outputs in commit().
    Stage(fs::path tempDir, fs::path outDir) : temp_(std::move(tempDir)), out_(std::move(outDir))
    {
        fs::remove_all(temp_);
        fs::create_directories(temp_);
    }
    // Runs during unwinding too, where a second exception would end the process, so errors go into
    // ec and are dropped.
    ~Stage()
    {
        std::error_code ec;
        fs::remove_all(temp_, ec);
    }
    // A copy's destructor would delete the folder the original is still writing to.
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // Where to write the output named by its res path.
    fs::path file(const std::string& resPath)
    {
        // The running number keeps equal file names apart: 16x16/apps/a.png and 22x22/apps/a.png
        // are staged as 0/a.png and 1/a.png.
        const fs::path p = temp_ / std::to_string(files_.size()) / fs::path(resPath).filename();
        fs::create_directories(p.parent_path());
        // Asking for a path is a promise to write it: commit() throws if no file is there.
        files_.push_back({p, resPath});
        return p;
    }

    void commit()
    {
        // The whole list is checked before the first rename, so a missing output stops the job
        // with nothing moved.
        for (const auto& [tmp, res] : files_)
            if (!fs::is_regular_file(tmp))
                throw std::runtime_error("output " + res + " was not written");
        for (const auto& [tmp, res] : files_) {
            const fs::path dst = out_ / res;
            fs::create_directories(dst.parent_path());
            // Replaces an older output in one step, so a reader sees the old file or the new one,
            // not a half-written one.
            fs::rename(tmp, dst);
        }
    }

private:
    fs::path temp_, out_;
    std::vector<std::pair<fs::path, std::string>> files_;
};

// One unit of work, which succeeds or fails as a whole. Its functions run on worker threads after
// the Planner is gone, so they must own copies of what they use or point into the Plan.
struct Job {
    std::string kind;
    std::string source;                  // what an error message blames
    std::vector<fs::path> inputs;        // the output is stale when any of these is newer
    std::vector<std::string> outputs;    // res paths
    std::function<void()> check;         // cheap validation, run even when up to date
    std::function<void(Stage&)> make;
};

// Filled while planning, then shared by the workers. After that only warnings grows while threads
// run, under the lock made in layouts(). The keys of owner also become the manifest of the next
// run.
struct Plan {
    std::vector<Job> jobs;
    Produced produced;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::map<std::string, std::string> owner;        // res path -> source
    std::map<std::string, std::string> frameOwner;   // frame name -> sheet res path
};

using Clock = fs::file_time_type::clock;

// A time that cannot be read counts as the latest possible, so a missing input makes its job
// stale, and an unknown tool time makes every job stale.
fs::file_time_type mtime(const fs::path& p)
{
    std::error_code ec;
    const auto t = fs::last_write_time(p, ec);
    return ec ? fs::file_time_type::max() : t;
}

// The program's own time counts as one more input, so a rebuilt tool remakes its outputs.
bool upToDate(const Job& job, const fs::path& out, fs::file_time_type tool)
{
    fs::file_time_type newestInput = tool;
    for (const fs::path& in : job.inputs)
        newestInput = std::max(newestInput, mtime(in));
    for (const std::string& o : job.outputs) {
        std::error_code ec;
        const auto t = fs::last_write_time(out / o, ec);
        // One missing or old output is enough to remake the whole job. Equal times count as old,
        // because the source may have been saved within the same clock tick: inputs at 10:00 and
        // 10:05 with outputs at 10:06 and 10:05 are stale.
        if (ec || t <= newestInput)
            return false;
    }
    return true;
}

// Returns a hash in hex, not the bytes. Names go in with the contents, so renaming a frame changes
// the result, and so does the order of svgs. The zero byte marks where a name ends, which keeps
// "ab" + "c" apart from "a" + "bc".
std::string bytesOfFrames(const std::vector<fs::path>& svgs)
{
    std::uint64_t h = fnv1a("");
    for (const fs::path& p : svgs)
        h = fnv1a(p.filename().string() + '\0' + readFile(p), h);
    return hex64(h);
}

// Finds the sources and queues jobs without making anything. Bad sources are mostly noted in
// plan_.errors and skipped, so one run can report many of them.
class Planner {
public:
    Planner(const Options& o, Plan& plan) : o_(o), plan_(plan) {}

    // The order decides who wins a contested name, since claim() gives it to the first caller. If
    // a sheet and an image both make ui/a.png, the image is the one refused.
    void all()
    {
        sheets();
        images();
        armatures();
        fonts();
        layouts();
        particles();
        database();
        sounds();
        icons();
    }

private:
    // Reserves the job's res paths. Callers must queue the job only when this returns true, or two
    // threads could write the same file.
    bool claim(Job& job)
    {
        for (const std::string& o : job.outputs) {
            const auto [it, fresh] = plan_.owner.emplace(o, job.source);
            if (!fresh) {
                plan_.errors.push_back("assetgen: " + job.source + ": makes \"" + o + "\", which " + it->second +
                                       " already makes");
                return false;
            }
        }
        // A second loop, so a refused job adds nothing to what the checks believe will be
        // produced.
        for (const std::string& o : job.outputs) {
            plan_.produced.files.insert(o);
            if (endsWith(o, ".fnt"))
                plan_.produced.fonts.insert(o);
        }
        return true;
    }

    // Sprite sheets share one frame cache in the game, so a name in two of them is a clash; armature
    // parts belong to their armature and may repeat names.
    void addFrames(const std::string& sheet, const std::vector<fs::path>& svgs, bool shared)
    {
        for (const fs::path& svg : svgs) {
            const std::string frame = svg.stem().string() + ".png";
            plan_.produced.frames.insert(frame);
            if (!shared)
                continue;
            // The first sheet keeps the frame name, and later ones are warned about but still
            // made.
            const auto [it, fresh] = plan_.frameOwner.emplace(frame, sheet);
            if (!fresh)
                plan_.warnings.push_back("assetgen: " + svg.string() + ": frame \"" + frame + "\" is also in sheet \"" +
                                         it->second + "\"; the sheet loaded last wins");
        }
    }

    // Shared by sprite sheets and armature parts. A resPath of ui/menu gives ui/menu.png and
    // ui/menu.plist, with menu.png as the texture name handed to buildSheet.
    void sheetJob(const std::string& kind, const std::string& resPath, const fs::path& dir,
                  const std::vector<fs::path>& svgs)
    {
        Job job;
        job.kind = kind;
        job.source = dir.string();
        job.inputs = svgs;
        job.inputs.push_back(dir);  // adding or removing a frame touches the folder
        job.outputs = {resPath + ".png", resPath + ".plist"};
        const std::string textureName = fs::path(resPath).filename().string() + ".png";
        // Captures by value, because the locals are gone by the time a worker calls this.
        job.make = [=](Stage& stage) {
            std::vector<NamedImage> frames;
            for (const fs::path& svg : svgs)
                frames.push_back({svg.stem().string() + ".png", rasteriseSvg(svg)});
            // The frames are moved away here, so the hash is taken from the SVG files, which are
            // read a second time.
            const Sheet sheet = buildSheet(std::move(frames), textureName, dir.string(), bytesOfFrames(svgs));
            writeFile(stage.file(resPath + ".png"), encodePng(sheet.texture));
            writeFile(stage.file(resPath + ".plist"), sheet.plist);
        };
        if (claim(job)) {
            // Frames are registered only once the sheet has its names, so a refused sheet does not
            // offer frames that will not exist.
            addFrames(resPath, svgs, kind == "sheet");
            plan_.jobs.push_back(std::move(job));
        }
    }

    // Warns about files that no suffix in wanted matches, so a misnamed source does not vanish
    // without a word. Hidden files and .md notes are passed over. A missing folder is fine.
    void ignoreOthers(const fs::path& dir, std::initializer_list<const char*> wanted)
    {
        std::error_code ec;
        if (!fs::is_directory(dir, ec))
            return;
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            if (!e.is_regular_file())
                continue;
            const std::string name = e.path().filename().string();
            if (name[0] == '.' || endsWith(name, ".md"))
                continue;
            if (std::none_of(wanted.begin(), wanted.end(), [&](const char* w) { return endsWith(name, w); }))
                plan_.warnings.push_back("assetgen: " + e.path().string() + ": not a source this folder takes; ignored");
        }
    }

    void sheets()
    {
        const fs::path root = o_.assets / "sheets";
        // Groups by direct parent, so a nested folder is a sheet of its own: ui/a.svg and
        // ui/menu/b.svg give the sheets ui and ui/menu. The map also keeps the job order the same
        // from run to run.
        std::map<fs::path, std::vector<fs::path>> byDir;
        for (const fs::path& svg : listFiles(root, ".svg", true))
            byDir[svg.parent_path()].push_back(svg);
        for (const auto& [dir, svgs] : byDir) {
            // A drawing directly in the root has no folder to name its sheet after.
            if (dir == root) {
                plan_.errors.push_back("assetgen: " + svgs.front().string() +
                                       ": a frame must sit in its sheet's folder, sheets/<res path>/");
                continue;
            }
            sheetJob("sheet", relativeName(dir, root), dir, svgs);
        }
        ignoreOthers(root, {".svg"});
    }

    void images()
    {
        const fs::path root = o_.assets / "images";
        for (const fs::path& svg : listFiles(root, ".svg", true)) {
            // The name inside the .svg suffix picks the format: bg.jpg.svg becomes bg.jpg and is
            // encoded as JPEG, while logo.svg becomes logo.png.
            std::string res = stripSuffix(relativeName(svg, root), ".svg");
            const bool jpeg = endsWith(res, ".jpg") || endsWith(res, ".jpeg");
            if (!jpeg && !endsWith(res, ".png"))
                res += ".png";
            Job job;
            job.kind = "image";
            job.source = svg.string();
            job.inputs = {svg};
            job.outputs = {res};
            job.make = [svg, res, jpeg](Stage& stage) {
                const Image img = rasteriseSvg(svg);
                writeFile(stage.file(res), jpeg ? encodeJpeg(img, 92) : encodePng(img));
            };
            if (claim(job))
                plan_.jobs.push_back(std::move(job));
        }
        ignoreOthers(root, {".svg"});
    }

    void armatures()
    {
        const fs::path root = o_.assets / "armatures";
        std::error_code ec;
        if (!fs::is_directory(root, ec))
            return;
        std::vector<fs::path> dirs;
        for (const auto& e : fs::directory_iterator(root))
            if (e.is_directory() && e.path().filename().string()[0] != '.')
                dirs.push_back(e.path());
        // Directory iteration has no set order; sorting keeps jobs and reports stable.
        std::sort(dirs.begin(), dirs.end());
        for (const fs::path& dir : dirs) {
            const std::string name = dir.filename().string();
            // The skeleton must carry its folder's name: hero/hero.json, with its drawings in
            // hero/parts.
            const fs::path json = dir / (name + ".json");
            const std::vector<fs::path> parts = listFiles(dir / "parts", ".svg", false);
            if (parts.empty()) {
                plan_.errors.push_back("assetgen: " + dir.string() + ": no parts/*.svg");
                continue;
            }
            if (!fs::is_regular_file(json)) {
                plan_.errors.push_back("assetgen: " + dir.string() + ": skeleton " + name + ".json is missing");
                continue;
            }
            // Texture and skeleton are separate jobs, so editing the JSON does not draw the parts
            // again.
            sheetJob("armature", "armature/" + name, dir / "parts", parts);

            std::set<std::string> frames;
            for (const fs::path& p : parts)
                frames.insert(p.stem().string() + ".png");
            Job job;
            job.kind = "skeleton";
            job.source = json.string();
            job.inputs = {json};
            job.outputs = {"armature/" + name + ".json"};
            // The part names are captured here, and the check runs even when the JSON is
            // unchanged, so deleting or renaming a part is still held against the skeleton.
            job.check = [json, frames] { validateArmature(readFile(json), json.string(), frames); };
            job.make = [json, name](Stage& stage) {
                writeFile(stage.file("armature/" + name + ".json"), readFile(json));
            };
            if (claim(job))
                plan_.jobs.push_back(std::move(job));
        }
    }

    void fonts()
    {
        const fs::path root = o_.assets / "fonts";
        for (const fs::path& file : listFiles(root, ".font", true)) {
            FontRecipe recipe;
            // Parsed while planning, because the recipe's kind decides which outputs to claim. A
            // bad recipe is recorded and the remaining fonts still get planned.
            try {
                recipe = parseFontRecipe(file);
            } catch (const Error& e) {
                plan_.errors.push_back(e.line());
                continue;
            }
            const std::string res = stripSuffix(relativeName(file, root), ".font");
            const fs::path face = o_.fontDir / recipe.face;
            if (!fs::is_regular_file(face)) {
                plan_.errors.push_back("assetgen: " + file.string() + ": font file " + face.string() + " not found");
                continue;
            }
            Job job;
            job.source = file.string();
            // The face is an input too, so a newer font file remakes the output.
            job.inputs = {file, face};
            const fs::path fontDir = o_.fontDir;
            if (recipe.kind == FontRecipe::Kind::BMFont) {
                job.kind = "font";
                job.outputs = {res + ".fnt", res + ".png"};
                // The page goes by its bare file name: ui/title gives title.png.
                const std::string page = fs::path(res).filename().string() + ".png";
                job.make = [=](Stage& stage) {
                    const BMFont font = makeBMFont(recipe, fontDir, page, file.string());
                    writeFile(stage.file(res + ".png"), encodePng(font.page));
                    writeFile(stage.file(res + ".fnt"), font.fnt);
                };
            } else {
                job.kind = "digits";
                job.outputs = {res + ".png"};
                job.make = [=](Stage& stage) {
                    writeFile(stage.file(res + ".png"), encodePng(makeDigitStrip(recipe, fontDir, file.string())));
                };
            }
            if (claim(job))
                plan_.jobs.push_back(std::move(job));
        }
        ignoreOthers(root, {".font"});
    }

    // Copies validated against what the whole run produces; the check needs the full plan, so it
    // reads plan_.produced when it runs, after planning.
    void copyJobs(const char* kind, const fs::path& root, const char* suffix, const char* outSuffix,
                  std::function<void(const std::string& text, const fs::path& file, const std::string& res)> validate)
    {
        for (const fs::path& file : listFiles(root, suffix, true)) {
            // Only the suffix changes, not the bytes: ui/main.json in layouts is copied to
            // ui/main.csb.
            const std::string res = stripSuffix(relativeName(file, root), suffix) + outSuffix;
            Job job;
            job.kind = kind;
            job.source = file.string();
            job.inputs = {file};
            job.outputs = {res};
            job.check = [=] { validate(readFile(file), file, res); };
            job.make = [=](Stage& stage) { writeFile(stage.file(res), readFile(file)); };
            if (claim(job))
                plan_.jobs.push_back(std::move(job));
        }
        ignoreOthers(root, {suffix});
    }

    void layouts()
    {
        // The checks run on worker threads. They hold a plain pointer, which works because run()
        // owns the Plan and joins the threads before it goes away. The mutex is shared through a
        // pointer since std::function copies its target and a mutex cannot be copied.
        Plan* plan = &plan_;
        auto mutex = std::make_shared<std::mutex>();
        copyJobs("layout", o_.assets / "layouts", ".json", ".csb",
                 [plan, mutex](const std::string& text, const fs::path& file, const std::string&) {
                     // Warnings are gathered locally first, so the lock is held for the append and
                     // not for the whole validation.
                     std::vector<std::string> warnings;
                     validateLayout(text, file.string(), plan->produced, warnings);
                     std::lock_guard<std::mutex> lock(*mutex);
                     plan->warnings.insert(plan->warnings.end(), warnings.begin(), warnings.end());
                 });
    }

    void particles()
    {
        Plan* plan = &plan_;
        copyJobs("particles", o_.assets / "particles", ".plist", ".plist",
                 [plan](const std::string& text, const fs::path& file, const std::string& res) {
                     validateParticles(text, file.string(), res, plan->produced);
                 });
    }

    void database()
    {
        const fs::path root = o_.assets / "db";
        const std::vector<fs::path> sql = listFiles(root, ".sql", false);
        // Having no SQL is a warning and not an error, so a project without a database can still
        // finish with exit code 0.
        if (sql.empty()) {
            plan_.warnings.push_back("assetgen: " + root.string() + ": no .sql sources yet; no database made");
            return;
        }
        Job job;
        job.kind = "database";
        job.source = root.string();
        job.inputs = sql;
        // Deleting a script changes the folder's time but no remaining file's, so the folder has
        // to be an input.
        job.inputs.push_back(root);
        job.outputs = {"cfg/vortex.db", "cfg/vortex.dat"};
        job.make = [sql](Stage& stage) {
            const fs::path db = stage.file("cfg/vortex.db");
            // The archive is packed from the staged database, so buildDatabase must finish first.
            // Both files come from one build and are committed together.
            buildDatabase(sql, db);
            writeSingleFileZip(stage.file("cfg/vortex.dat"), "vortex.db", readFile(db));
        };
        if (claim(job))
            plan_.jobs.push_back(std::move(job));
        ignoreOthers(root, {".sql"});
    }

    // One drawing, every size of the freedesktop hicolor theme, laid out as the theme is installed.
    void icons()
    {
        static const int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
        const fs::path root = o_.assets / "icons";
        for (const fs::path& svg : listFiles(root, ".svg", false)) {
            Job job;
            job.kind = "icon";
            job.source = svg.string();
            job.inputs = {svg};
            const std::string name = svg.stem().string();
            // Fills outputs in the order of kSizes. The maker below pairs them by index, so the
            // two must stay in step.
            for (int size : kSizes) {
                const std::string dim = std::to_string(size);
                job.outputs.push_back("icons/hicolor/" + dim + "x" + dim + "/apps/" + name + ".png");
            }
            // Copies outputs once it is complete, as the job itself is moved into the plan. Each
            // size is drawn from the SVG again, not scaled from a larger bitmap.
            job.make = [svg, outputs = job.outputs](Stage& stage) {
                for (std::size_t i = 0; i < std::size(kSizes); ++i)
                    writeFile(stage.file(outputs[i]), encodePng(rasteriseSvg(svg, kSizes[i], kSizes[i])));
            };
            if (claim(job))
                plan_.jobs.push_back(std::move(job));
        }
        ignoreOthers(root, {".svg"});
    }

    void sounds()
    {
        const fs::path root = o_.assets / "sounds";
        std::vector<fs::path> recipes = listFiles(root, ".sfx", false);
        for (const fs::path& m : listFiles(root, ".music", false))
            recipes.push_back(m);
        // Merges the two suffixes into one stable order. The stem alone names the output, so
        // a.music and a.sfx both want sound/ogg/a.ogg, and the second is refused by claim().
        std::sort(recipes.begin(), recipes.end());
#if ASSETGEN_HAS_SOUND
        for (const fs::path& recipe : recipes) {
            const std::string res = "sound/ogg/" + recipe.stem().string() + ".ogg";
            Job job;
            job.kind = "sound";
            job.source = recipe.string();
            job.inputs = {recipe};
            job.outputs = {res};
            job.make = [recipe, res](Stage& stage) {
                // The synthesiser writes the staged file itself and reports failure through its
                // return value, which is turned into an Error so the worker handles it like other
                // failures.
                std::string error;
                if (!sound::synthesize(recipe.string(), stage.file(res).string(), error))
                    throw Error(recipe.string(), error);
            };
            if (claim(job))
                plan_.jobs.push_back(std::move(job));
        }
#else
        if (!recipes.empty())
            plan_.warnings.push_back("assetgen: " + root.string() + ": built without sound synthesis; " +
                                     std::to_string(recipes.size()) + " recipes skipped");
#endif
    }

    // Held by reference, so both must outlive the Planner, which is a temporary in run().
    const Options& o_;
    Plan& plan_;
};

// Removes what an earlier run made from sources that are gone, so res/ holds only what assets/ makes.
void removeStale(const fs::path& out, const Plan& plan, std::ostream& log, bool quiet)
{
    // On a first run there is no manifest, so nothing is removed: files this tool did not list are
    // left alone.
    const fs::path manifest = out / kManifest;
    std::istringstream old(fs::exists(manifest) ? readFile(manifest) : std::string());
    for (std::string line; std::getline(old, line);) {
        const fs::path rel(line);
        // Lines come from a file on disk and lead to deletions, so absolute paths and those
        // containing ".." are skipped to stay inside the res folder. A name that some job still
        // owns is kept.
        if (line.empty() || rel.is_absolute() || line.find("..") != std::string::npos || plan.owner.count(line))
            continue;
        std::error_code ec;
        // quiet is tested last, so it silences the message without stopping the removal.
        if (fs::is_regular_file(out / rel, ec) && fs::remove(out / rel, ec) && !quiet)
            log << "assetgen: removed " << line << " (its source is gone)\n";
    }
    std::string text;
    for (const auto& [res, source] : plan.owner)
        text += res + "\n";
    // Written beside the manifest and renamed over it, so an interrupted write leaves the old list
    // in place.
    const fs::path tmp = out / (std::string(kManifest) + ".tmp");
    writeFile(tmp, text);
    fs::rename(tmp, manifest);
}

}  // namespace

// Exits with 2 when the assets folder is missing, 1 when planning or a job failed, and 0
// otherwise. Errors in single sources do not stop the other jobs.
int run(const Options& options, std::ostream& out, std::ostream& err)
{
    const auto start = std::chrono::steady_clock::now();
    std::error_code ec;
    if (!fs::is_directory(options.assets, ec)) {
        err << "assetgen: " << options.assets.string() << ": not a folder\n";
        return 2;
    }

    Plan plan;
    try {
        fs::create_directories(options.out);
        Planner(options, plan).all();
    } catch (const Error& e) {
        err << e.line() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "assetgen: " << options.assets.string() << ": " << e.what() << "\n";
        return 1;
    }

    // Follows the link to the running program, for its modification time.
    const fs::file_time_type tool = mtime(fs::read_symlink("/proc/self/exe", ec));
    std::vector<std::string> errors(plan.jobs.size());
    // Threads write different elements at the same time. vector<bool> packs its elements into
    // shared bytes, so it would need a lock here.
    std::vector<char> made(plan.jobs.size(), 0);
    std::atomic<std::size_t> next{0};
    const fs::path tempRoot = options.out / kTempDir;

    // Long jobs first (music, then sheets) so no thread is left with one at the end.
    std::vector<std::size_t> order(plan.jobs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Music jobs have the kind "sound" like the effects, so they are told apart by the source
    // suffix. The stable sort keeps plan order within a weight.
    auto weight = [&](std::size_t i) {
        const Job& j = plan.jobs[i];
        return endsWith(j.source, ".music") ? 0 : j.kind == "sheet" || j.kind == "armature" ? 1 : 2;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return weight(a) < weight(b); });

    // Needs no lock for errors and made, since the counter gives each job to one thread and a job
    // touches only its own slots.
    auto worker = [&] {
        // A local error code, so the threads do not share the outer one.
        std::error_code ec;
        for (std::size_t k; (k = next++) < plan.jobs.size();) {
            const std::size_t i = order[k];
            const Job& job = plan.jobs[i];
            try {
                // Comes before the time test because the result also depends on what the rest of
                // the run produces: a layout that has not changed can lose a frame it uses.
                if (job.check)
                    job.check();
                if (!options.force && upToDate(job, options.out, tool))
                    continue;
                // The folder is named after the job, so stages on different threads do not meet.
                // It is removed when the try block ends, also on a throw.
                Stage stage(tempRoot / std::to_string(i), options.out);
                job.make(stage);
                stage.commit();
                made[i] = 1;
            } catch (const Error& e) {
                errors[i] = e.line();
            } catch (const std::exception& e) {
                errors[i] = "assetgen: " + job.source + ": " + e.what();
            }
            // A source that cannot be made has no output, not the one from before it broke.
            if (!errors[i].empty())
                for (const std::string& o : job.outputs)
                    fs::remove(options.out / o, ec);
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    const unsigned n = options.jobs > 0 ? unsigned(options.jobs) : std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works too: 8 threads allowed and 3 jobs start 2 more.
    // With no jobs, none start.
    for (unsigned t = 1; t < std::min<std::size_t>(n, plan.jobs.size()); ++t)
        threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads)
        t.join();
    // Must wait for the joins, as running jobs still stage files below it.
    fs::remove_all(tempRoot, ec);

    try {
        removeStale(options.out, plan, out, options.quiet);
    } catch (const std::exception& e) {
        // Counted as a planning error, so failed clean-up also makes the exit code 1.
        plan.errors.push_back(std::string("assetgen: ") + options.out.string() + ": " + e.what());
    }

    for (const std::string& w : plan.warnings)
        err << w << "\n";
    // failed counts planning errors as well as failed jobs, and the summary needs to separate them
    // again.
    std::size_t failed = plan.errors.size(), madeCount = 0;
    for (const std::string& e : plan.errors)
        err << e << "\n";
    for (std::size_t i = 0; i < plan.jobs.size(); ++i) {
        if (!errors[i].empty()) {
            err << errors[i] << "\n";
            ++failed;
        } else if (made[i]) {
            ++madeCount;
            if (!options.quiet)
                out << "assetgen: made " << plan.jobs[i].outputs.front() << "\n";
        }
    }

    std::map<std::string, int> kinds;
    for (const Job& j : plan.jobs)
        ++kinds[j.kind];
    std::ostringstream line;
    line << "assetgen: ";
    bool first = true;
    for (const auto& [kind, count] : kinds) {
        line << (first ? "" : ", ") << kind << " " << count;
        first = false;
    }
    if (first)
        line << "no sources";
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char t[32];
    std::snprintf(t, sizeof t, "%.1f", secs);
    // Planning errors have no job, so they are taken out of failed before it is subtracted. With
    // 10 jobs, 4 made, 1 failed and 2 planning errors, failed is 3 and 10 - 4 - (3 - 2) = 5 are up
    // to date.
    line << "; " << madeCount << " made, " << plan.jobs.size() - madeCount - (failed - plan.errors.size())
         << " up to date, " << failed << " failed (" << t << " s)";
    (failed ? err : out) << line.str() << "\n";
    return failed ? 1 : 0;
}

}  // namespace assetgen
