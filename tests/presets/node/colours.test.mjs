// The colour archives of every preset row read by an independent decoder (npm's
// node-typedstream, a port of python-typedstream): each typed stream is an NSArray of three
// NSNumber of type "f", each keyed archive leads from MY_ARRAY to three reals, and the three
// are the colour's components.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';

// CTest reads this exit code as "skipped".
const SKIP = 77;
function skip(why) {
    console.log(`SKIPPED: ${why}`);
    process.exit(SKIP);
}

let decoder;
try {
    decoder = createRequire(import.meta.url)('node-typedstream');
} catch {
    skip('node-typedstream is not installed in the build folder: tools/test installs it');
}
const { Unarchiver, NSArray, NSNumber } = decoder;

const run = spawnSync(process.env.KORV_PRESET_COLOURS, [], { encoding: 'utf8' });
assert.equal(run.status, 0, `the archives were not made:\n${run.stderr}`);
const colours = JSON.parse(run.stdout);

// Within a 32-bit float of what was archived.
function assertComponents(read, colour) {
    assert.equal(read.length, 3, `${colour.row} ${colour.column}`);
    read.forEach((value, index) =>
        assert.ok(Math.abs(value - colour.components[index]) < 1e-6,
                  `${colour.row} ${colour.column}: ${read} is not ${colour.components}`));
}

test('every unkeyed colour decodes as an NSArray of three float NSNumbers', () => {
    const unkeyed = colours.filter((colour) => !colour.keyed);
    assert.deepEqual([...new Set(unkeyed.map((colour) => colour.row))].sort(),
                     ['ImageWM', 'TextWM', 'addTint', 'filters', 'framing', 'roundings']);
    for (const colour of unkeyed) {
        const roots = Unarchiver.open(Buffer.from(colour.archive, 'base64')).decodeAll();
        assert.equal(roots.length, 1);
        const array = roots[0].values[0];
        assert.ok(array instanceof NSArray, `${colour.row} ${colour.column}`);
        for (const number of array.elements) {
            assert.ok(number instanceof NSNumber);
            assert.equal(Buffer.from(number.typeEncoding).toString(), 'f');
        }
        assertComponents(array.elements.map((number) => number.value), colour);
    }
});

test('every keyed colour leads from MY_ARRAY to its three components', () => {
    const keyed = colours.filter((colour) => colour.keyed);
    assert.ok(keyed.length > 0);
    for (const colour of keyed) {
        const [archive] = Unarchiver.open(Buffer.from(colour.archive, 'base64')).decodeAll();
        assert.equal(archive.$archiver, 'NSKeyedArchiver');
        const objects = archive.$objects;
        const array = objects[archive.$top.MY_ARRAY.UID];
        assert.equal(objects[array.$class.UID].$classname, 'NSArray');
        assertComponents(array['NS.objects'].map((reference) => objects[reference.UID]), colour);
    }
});
