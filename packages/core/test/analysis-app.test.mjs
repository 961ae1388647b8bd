// A small React + TypeScript shop: every way of using the library, one file that declares its
// types, one that never mentions it, and the exact key list that comes out.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { compileSync } from './analysis-helpers.mjs';
import { patternPath } from './helpers.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const app = patternPath(join(here, 'fixtures', 'app'));

const APP_KEYS = [
  'All rights reserved(footer)',
  'Are you sure?',
  'Cancel',
  'Cart(cart)(heading)',
  'Contact us',
  'Free shipping(cart)',
  'Hide cart',
  'Home(navigation)',
  'Main(navigation)',
  'Prices are updated daily',
  'Prices include VAT(legal)',
  'Products(navigation)(menu entry)',
  'Request failed(error)',
  'Retry',
  'Server unavailable(error)',
  'Shipping costs apply(cart)',
  'Show cart',
  'This page is deprecated(banner)',
  'Use the new dashboard',
  'Welcome to the shop',
  'Your cart is empty',
];

test('the fixture app yields its exact key list', () => {
  assert.deepEqual(compileSync([`${app}/src/**/*.{ts,tsx,jsx}`]).translationKeys, APP_KEYS);
});

test('one component file yields only its own keys', () => {
  assert.deepEqual(compileSync([`${app}/src/components/Footer.tsx`]).translationKeys, [
    'All rights reserved(footer)',
    'Contact us',
  ]);
});

test('the command line prints the keys of the fixture app', () => {
  const cli = join(here, '..', 'bin', 'vorn-translate.js');
  const output = execFileSync(process.execPath, [cli, 'src/**/*.{ts,tsx,jsx}'], { cwd: app });
  assert.deepEqual(output.toString().trimEnd().split('\n'), APP_KEYS);
});
